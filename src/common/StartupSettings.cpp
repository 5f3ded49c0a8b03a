#include "common/StartupSettings.h"

#include "common/Rounding.h"
#include "common/Settings.h"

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
    // A text that is no number is as unusable as a number out of range: both give the default.
    const auto m = leading.match(text);
    double d = 0;
    if (!m.hasMatch() || !Settings::parseNumber(m.captured(1), &d))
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
