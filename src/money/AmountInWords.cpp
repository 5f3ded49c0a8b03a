/*
 * Spells a rouble amount in Russian. The sum is first reduced to a count of kopecks, then its
 * whole part is cut into three-digit groups, and the groups above the last are each followed by
 * their declined noun. The words carry their own trailing space, so the pieces are joined by plain
 * concatenation. The overload that takes a database only looks up the currency's short name and
 * hands over to the other one.
 */
#include "money/AmountInWords.h"

#include "money/Money.h"
#include "sql/Sql.h"

#include <cmath>

namespace {

const char* const kUnitsMasculine[] = { "", "один ", "два ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ",
    "девять ", "десять ", "одиннадцать ", "двенадцать ", "тринадцать ", "четырнадцать ", "пятнадцать ", "шестнадцать ",
    "семнадцать ", "восемнадцать ", "девятнадцать " };
const char* const kTens[] = { "", "", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ", "семьдесят ",
    "восемьдесят ", "девяносто " };
const char* const kHundreds[] = { "", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ",
    "восемьсот ", "девятьсот " };

// Words of a group 1..999; thousands are feminine (одна, две), everything else masculine.
QString groupWords(int n, bool feminine)
{
    // n must be within 0..999, as its hundreds index the table directly. Index 0 is an empty word,
    // so 305 becomes "триста " and "пять " with nothing between.
    QString s = QString::fromUtf8(kHundreds[n / 100]);
    int rest = n % 100;
    // Numbers below 20 have one word each and stay whole: 115 gives "сто пятнадцать ", while 342
    // is split into "сорок " and 2.
    if (rest >= 20) {
        s += QString::fromUtf8(kTens[rest / 10]);
        rest %= 10;
    }
    if (feminine && rest == 1)
        s += QStringLiteral("одна ");
    else if (feminine && rest == 2)
        s += QStringLiteral("две ");
    else
        s += QString::fromUtf8(kUnitsMasculine[rest]);
    return s;
}

// The form of the noun after a number: 1 тысяча, 2-4 тысячи, 5-20 тысяч, 21 тысяча ...
const char* nounForm(int n, const char* one, const char* few, const char* many)
{
    const int lastTwo = n % 100;
    // Tested before the last digit, which would mislead here: 112 ends in 2 but takes the form for
    // many.
    if (lastTwo >= 11 && lastTwo <= 19)
        return many;
    switch (n % 10) {
    case 1:
        return one;
    case 2:
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
}

QString wholeWords(qint64 whole)
{
    if (whole == 0)
        return QStringLiteral("ноль ");
    // The only group taken without a remainder; the caller's limit keeps it at 999 or less, as
    // groupWords requires.
    const int billions = static_cast<int>(whole / 1000000000);
    const int millions = static_cast<int>(whole / 1000000 % 1000);
    const int thousands = static_cast<int>(whole / 1000 % 1000);
    const int units = static_cast<int>(whole % 1000);
    QString s;
    if (billions > 0)
        s += groupWords(billions, false)
            + QString::fromUtf8(nounForm(billions, "миллиард ", "миллиарда ", "миллиардов "));
    if (millions > 0)
        s += groupWords(millions, false) + QString::fromUtf8(nounForm(millions, "миллион ", "миллиона ", "миллионов "));
    if (thousands > 0)
        s += groupWords(thousands, true) + QString::fromUtf8(nounForm(thousands, "тысяча ", "тысячи ", "тысяч "));
    if (units > 0)
        s += groupWords(units, false);
    return s;
}

} // namespace

QString AmountInWords(double amount, bool showKopecks, const QString& currencyShortName)
{
    // From here on the amount would round up to a thousand billions, for which there is no word.
    constexpr double kLimit = 999999999999.995;
    if (!std::isfinite(amount) || std::fabs(amount) >= kLimit)
        return {};
    // The amount is a money value with four decimals; kopecks are taken from it with a half
    // kopeck rounded up, before the whole part is split off, so 10.995 reads as 11 roubles.
    const KopeckAmount rounded = KopecksOf(amount);
    const qint64 kopecksTotal = rounded.kopecks;
    const qint64 whole = kopecksTotal / 100;
    const int kopecks = static_cast<int>(kopecksTotal % 100);

    QString s = wholeWords(whole);
    // The rounded count is tested too, so that -0.001 reads as zero without a minus.
    if (amount < 0 && kopecksTotal > 0)
        s.prepend(QStringLiteral("минус "));
    QString tail;
    // Any fraction shows its kopecks, even one that rounds to "00".
    if (rounded.fraction || showKopecks) {
        tail = QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0'));
        if (currencyShortName == QStringLiteral("руб."))
            tail += QStringLiteral(" коп.");
    }
    s += currencyShortName + QLatin1Char(' ') + tail;
    // There is a first letter to raise even for a zero amount, since wholeWords then gives "ноль
    // ".
    s[0] = s[0].toUpper();
    return s;
}

std::optional<QString> AmountInWords(Database& db, double amount, bool showKopecks)
{
    const LookupResult currency = LookupValue(
        &db, QStringLiteral("SELECT shnamev FROM valuta WHERE status <> 0 ORDER BY IDVAL"), QStringLiteral("shnamev"));
    // Only a failed read gives nullopt; an amount out of range comes back as an empty text
    // instead.
    if (currency.failed())
        return std::nullopt;
    return AmountInWords(amount, showKopecks, currency.text());
}
