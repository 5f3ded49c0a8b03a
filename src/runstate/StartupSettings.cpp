#include "runstate/StartupSettings.h"

#include "common/Rounding.h"
#include "runstate/Settings.h"

#include <QRegularExpression>

namespace StartupSettings {

namespace {
constexpr int kDefaultDigits = 3;
constexpr int kMaxDigits = 15;
} // namespace

int roundingDigitsFromText(const QString& text, bool present)
{
    if (!present || text.trimmed().isEmpty())
        return kDefaultDigits;
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?\d+(?:[.,]\d+)?))"));
    // A text that begins with no number reads as 0, as a number read from its leading digits does.
    const auto m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    double d = 0;
    if (!Settings::parseNumber(m.captured(1), &d))
        return kDefaultDigits;
    const double r = Rounding::roundEven(d, 0);
    if (r < 0 || r > kMaxDigits)
        return kDefaultDigits;
    return static_cast<int>(r);
}

int roundingDigits(const Settings& settings)
{
    const bool present = settings.contains(Settings::Main, QStringLiteral("tochOkrugl"));
    return roundingDigitsFromText(settings.text(Settings::Main, QStringLiteral("tochOkrugl")), present);
}

} // namespace StartupSettings
