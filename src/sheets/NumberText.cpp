/*
 * Turns a value and a spreadsheet number format into the text a cell shows, and converts dates to
 * serial day numbers and back. displayText() is where the parts meet: it chooses a section of the
 * format by the number's sign, has localized() read that section's bracket codes, and passes the
 * number on to elapsedText(), dateText(), numberText() or general(). Quotes and backslash escapes
 * stay in a section until the text is written, so that later steps can still tell literals from
 * codes. dateSerial() and dateFromSerial() must keep the same epoch and the same correction below
 * serial 61.
 */
#include "sheets/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

const QDate epoch(1899, 12, 30);

// Splits a format into its sections at ";" outside quotes.
QStringList sections(const QString& format)
{
    // Quotes and backslashes stay in the parts for later readers, and even an empty format gives
    // one part, an empty one.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'"')
            quoted = !quoted;
        // The pair is copied whole, so an escaped ";" does not split and an escaped quote does not
        // open a text.
        if (c == u'\\' && i + 1 < format.size()) {
            current += c;
            current += format.at(++i);
            continue;
        }
        if (c == u';' && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// The locale of a locale code such as [$-419] (the low 16 bits are the Windows language id); Russian
// for a code the program does not know and for a format without one.
QLocale localeOf(uint lcid)
{
    switch (lcid & 0xFFFF) {
    case 0x0409:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case 0x0809:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 0x0407:
        return QLocale(QLocale::German, QLocale::Germany);
    case 0x040C:
        return QLocale(QLocale::French, QLocale::France);
    case 0x0410:
        return QLocale(QLocale::Italian, QLocale::Italy);
    case 0x0C0A:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 0x0415:
        return QLocale(QLocale::Polish, QLocale::Poland);
    case 0x0422:
        return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    case 0x0423:
        return QLocale(QLocale::Belarusian, QLocale::Belarus);
    case 0x043F:
        return QLocale(QLocale::Kazakh, QLocale::Kazakhstan);
    default:
        return QLocale(QLocale::Russian, QLocale::Russia);
    }
}

// The first separator a locale's short date or time pattern uses ("." in Russian, "/" in American).
QString separatorOf(const QString& pattern, const QString& fallback)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

// Whether the text inside brackets is an elapsed-time code: [h], [mm], [ss] and the like.
bool isElapsed(const QString& inside)
{
    static const QRegularExpression code(u"^(h+|m+|s+)$"_s, QRegularExpression::CaseInsensitiveOption);
    return code.match(inside).hasMatch();
}

// A section of a format with its brackets read: the locale its [$...-lcid] code names, a currency or
// other text of such a code kept as a quoted literal, elapsed-time brackets such as [h] or [ss] kept,
// colour and condition brackets such as [Red] or [<100] dropped.
struct Localized {
    QString section;
    QLocale locale { QLocale::Russian, QLocale::Russia };
};

Localized localized(const QString& section)
{
    Localized out;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"')
            quoted = !quoted;
        if (c == u'[' && !quoted) {
            const qsizetype end = section.indexOf(u']', i);
            if (end > i) {
                const QString inside = section.mid(i + 1, end - i - 1);
                if (inside.startsWith(u'$')) {
                    // The last dash divides text from code. In [$€-407] it is at index 2, counted
                    // from the $, so shown is the one character € and 407 is read as hexadecimal,
                    // giving German; in [$-419] shown is empty.
                    const qsizetype dash = inside.lastIndexOf(u'-');
                    const QString shown = inside.mid(1, dash > 0 ? dash - 1 : -1);
                    if (dash > 0) {
                        bool ok = false;
                        const uint lcid = inside.mid(dash + 1).toUInt(&ok, 16);
                        if (ok)
                            out.locale = localeOf(lcid);
                    }
                    // Quoting keeps letters of a currency such as USD from being read as date
                    // codes; quotes inside are removed, as they would end the literal early.
                    if (!shown.isEmpty())
                        out.section += u'"' + QString(shown).remove(u'"') + u'"';
                } else if (isElapsed(inside)) {
                    out.section += section.mid(i, end - i + 1);
                }
                i = end;
                continue;
            }
        }
        out.section += c;
    }
    return out;
}

QString withoutBrackets(const QString& section)
{
    return localized(section).section;
}

// Whether a section read by localized() shows elapsed time: a duration, not a date.
bool hasElapsed(const QString& section)
{
    // Counts on localized() having removed the other brackets; in a raw section [Red] would pass
    // for a duration.
    bool quoted = false;
    for (const QChar c : section) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'[' && !quoted)
            return true;
    }
    return false;
}

// A duration in days as an elapsed-time section shows it: the bracketed unit counts the whole
// duration ([h] hours, [mm] minutes, [ss] seconds), the units after it what remains.
QString elapsedText(double days, const QString& section)
{
    // Rounding to whole seconds comes before the split, so 59.7 seconds show as 01:00 under
    // [mm]:ss and not as 00:60.
    const qint64 total = std::llround(std::fabs(days) * 86400.0);
    QString out = days < 0 && total > 0 ? u"-"_s : QString();
    const QString lower = section.toLower();
    bool quoted = false;
    for (qsizetype i = 0; i < lower.size();) {
        const QChar c = lower.at(i);
        if (c == u'"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || c == u'\\') {
            if (c == u'\\' && i + 1 < lower.size())
                ++i;
            out += section.at(i++);
            continue;
        }
        const bool bracket = c == u'[';
        const qsizetype from = bracket ? i + 1 : i;
        const QChar unit = from < lower.size() ? lower.at(from) : QChar();
        qsizetype n = 0;
        while (from + n < lower.size() && lower.at(from + n) == unit)
            ++n;
        if (unit != u'h' && unit != u'm' && unit != u's') {
            out += section.at(i++);
            continue;
        }
        qint64 value = 0;
        // An unbracketed unit wraps at the next larger one: 5400 seconds are 90 under [mm], but 30
        // under the mm of [h]:mm.
        if (unit == u'h')
            value = bracket ? total / 3600 : total / 3600 % 24;
        else if (unit == u'm')
            value = bracket ? total / 60 : total / 60 % 60;
        else
            value = bracket ? total : total % 60;
        out += QString::number(value).rightJustified(static_cast<int>(std::min<qsizetype>(n, 2)), u'0');
        i = from + n + (bracket ? 1 : 0);
    }
    return out;
}

QString general(double v)
{
    if (v == 0)
        return u"0"_s;
    // Whole numbers below 1e11 are written in full; ten significant digits would turn 12345678901
    // into 1,23456789E+10.
    if (std::fabs(v) < 1e11 && v == std::trunc(v))
        return QString::number(static_cast<qint64>(v));
    QString text = QString::number(v, 'g', 10);
    text.replace(u'.', u',');
    text.replace(u"e+"_s, u"E+"_s);
    text.replace(u"e-"_s, u"E-"_s);
    return text;
}

// The date in a date section: month and day names in the locale, "/" its date separator and ":" its
// time separator, as a spreadsheet shows a format's separators.
QString dateText(const QDateTime& when, const QString& section, const QLocale& locale)
{
    const QString dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), u"."_s);
    const QString timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), u":"_s);
    QString out;
    const QString lower = section.toLower();
    bool quoted = false;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < lower.size();) {
        const QChar c = lower.at(i);
        if (c == u'"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || c == u'\\') {
            if (c == u'\\' && i + 1 < lower.size())
                ++i;
            out += section.at(i++);
            continue;
        }
        qsizetype n = 1;
        while (i + n < lower.size() && lower.at(i + n) == c)
            ++n;
        const int count = static_cast<int>(n);
        if (c == u'y') {
            out += count <= 2 ? QString::number(when.date().year() % 100).rightJustified(2, u'0')
                              : QString::number(when.date().year());
        } else if (c == u'd') {
            if (count <= 2)
                out += QString::number(when.date().day()).rightJustified(count, u'0');
            else
                out += locale.dayName(when.date().dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == u'm') {
            // Minutes after an hour or before seconds, otherwise the month.
            qsizetype next = i + n;
            // Looks for the next letter past the separators: in mm:ss it is s, so minutes; in
            // dd.mm.yyyy it is y, so the month.
            while (next < lower.size() && !lower.at(next).isLetter())
                ++next;
            const bool minutes = lastWasHour || (next < lower.size() && lower.at(next) == u's');
            if (minutes)
                out += QString::number(when.time().minute()).rightJustified(count, u'0');
            else if (count <= 2)
                out += QString::number(when.date().month()).rightJustified(count, u'0');
            else
                out += locale.monthName(when.date().month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == u'h') {
            out += QString::number(when.time().hour()).rightJustified(std::min(count, 2), u'0');
        } else if (c == u's') {
            out += QString::number(when.time().second()).rightJustified(std::min(count, 2), u'0');
        } else if (c == u'/') {
            out += dateSeparator.repeated(count);
        } else if (c == u':') {
            out += timeSeparator.repeated(count);
        } else {
            out += section.mid(i, n);
        }
        // Separators leave the flag alone; otherwise the colon in h:mm would make its mm a month.
        if (c.isLetter())
            lastWasHour = c == u'h';
        i += n;
    }
    return out;
}

// First cuts the section into prefix, digit pattern and suffix, then writes the figure to the
// pattern. With #,##0.0# and 1234.5 the whole part needs one digit and the fraction one to two;
// 1234.50 loses its optional nought, and the result is 1 234,5.
QString numberText(double v, const QString& section, bool signInFormat)
{
    QString prefix, suffix, pattern;
    bool quoted = false;
    bool inPattern = false;
    bool patternDone = false;
    bool percent = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        QString literal;
        if (quoted) {
            literal = c;
        } else if (c == u'\\' && i + 1 < section.size()) {
            literal = section.at(++i);
        } else if (c == u'_' && i + 1 < section.size()) {
            ++i;
            literal = u" "_s;
        } else if (c == u'*' && i + 1 < section.size()) {
            // "*" would repeat the next character to fill the cell's width, which is not known
            // here, so both are dropped.
            ++i;
            continue;
        } else if (!patternDone && (c == u'0' || c == u'#' || c == u'?' || c == u'.' || (inPattern && c == u','))) {
            inPattern = true;
            pattern += c;
            continue;
        } else {
            if (c == u'%')
                percent = true;
            literal = c;
        }
        // The first literal after the digits closes the pattern, and from then on characters go to
        // the suffix.
        if (inPattern) {
            inPattern = false;
            patternDone = true;
        }
        (patternDone ? suffix : prefix) += literal;
    }
    // Applied once, and only for a % outside quotes and escapes: 0.125 under 0.0% becomes 12.5 and
    // shows 12,5%.
    if (percent)
        v *= 100;
    // A negative section brings its own sign: -5 under 0;(0) shows (5), with no minus added.
    const bool negative = v < 0 && !signInFormat;
    v = std::fabs(v);
    if (pattern.isEmpty())
        return (negative ? u"-"_s : QString()) + prefix + suffix;
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = whole.contains(u',');
    int minWhole = static_cast<int>(whole.count(u'0'));
    const int minFraction = static_cast<int>(fraction.count(u'0'));
    const int maxFraction = static_cast<int>(fraction.count(u'0') + fraction.count(u'#') + fraction.count(u'?'));
    QString digits = QString::number(v, 'f', maxFraction);
    QString intPart = digits.section(u'.', 0, 0);
    QString fracPart = maxFraction > 0 ? digits.section(u'.', 1, 1) : QString();
    // Drops noughts from the optional places alone; the 0 places in the fraction set the least
    // length.
    while (fracPart.size() > minFraction && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // Under #.## a half shows as ",5", because no 0 asks for a digit before the comma.
    if (intPart == u"0"_s && minWhole == 0)
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(u'0');
    if (grouping) {
        // Works from the right, so an insertion leaves the smaller positions valid: 1234567 gets
        // its gaps at 4, then at 1. Coming after the padding, it groups the added noughts too.
        for (qsizetype pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, QChar(0x00A0));
    }
    QString text = intPart;
    if (point >= 0 && (!fracPart.isEmpty() || minFraction > 0 || fraction.isEmpty()))
        text += u',' + fracPart;
    // A minus only before a figure that is not all noughts.
    if (negative && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.prepend(u'-');
    return prefix + text + suffix;
}

} // namespace

// The ids are the numbers by which spreadsheet files name formats they do not spell out. Ids not
// listed, 0 for General among them, give an empty format, which displayText() treats as General.
QString builtInNumberFormat(int id)
{
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 11:
        return u"0.00E+00"_s;
    case 14:
        return u"dd.mm.yyyy"_s;
    case 15:
        return u"d-mmm-yy"_s;
    case 16:
        return u"d-mmm"_s;
    case 17:
        return u"mmm-yy"_s;
    case 20:
        return u"h:mm"_s;
    case 21:
        return u"h:mm:ss"_s;
    case 22:
        return u"dd.mm.yyyy h:mm"_s;
    case 45:
        return u"mm:ss"_s;
    case 49:
        return u"@"_s;
    default:
        return {};
    }
}

bool isDateFormat(const QString& numberFormat)
{
    bool quoted = false;
    // Only the first section is judged, and brackets go first, as the d in [Red] would look like a
    // day code.
    const QString f = withoutBrackets(sections(numberFormat).value(0)).toLower();
    if (hasElapsed(f))
        return false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\')
            ++i;
        else if (!quoted && (c == u'd' || c == u'y' || c == u'm' || c == u'h' || c == u's'))
            return f != u"general"_s;
    }
    return false;
}

double dateSerial(const QDateTime& dateTime)
{
    // Uses the date and clock time as they stand, with no time zone conversion. Noon on 2 January
    // 1900 is 3 days after the epoch plus 0.5, and the correction below makes it 2.5.
    const double days = static_cast<double>(epoch.daysTo(dateTime.date()));
    const double seconds = dateTime.time().isValid() ? dateTime.time().msecsSinceStartOfDay() / 1000.0 : 0;
    // The application counts a 29 February 1900 that never was: serials before March 1900 are one less.
    const double serial = days + seconds / 86400.0;
    // 1 March 1900 is day 61 and stays 61, while 28 February is day 60 and becomes 59; a serial of
    // 60 comes from no date.
    return serial < 61 ? serial - 1 : serial;
}

bool isDateSerial(double serial)
{
    // The serial of 1 January 10000; the comparisons are false for NaN.
    constexpr double end = 2958466;
    // Half-open, so the last moment of the year 9999 is still a date. dateFromSerial() relies on
    // the range for its floor and cast.
    return serial >= 0 && serial < end;
}

QDateTime dateFromSerial(double serial)
{
    if (!isDateSerial(serial))
        return {};
    // Reverses dateSerial(): 1 becomes day 2, which is 1 January 1900. The missing day 60 becomes
    // 61 and reads as 1 March, the same as 61.
    if (serial < 61)
        serial += 1;
    const double days = std::floor(serial);
    // Rounded because 8:00, a third of a day, has no exact double; cutting off could show 7:59:59.
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    return QDateTime(epoch.addDays(static_cast<qint64>(days)), QTime(0, 0).addMSecs(msecs));
}

// Counts the decimal places of the first section: #,##0.00 gives 2, 0.0# also 2, and 0 gives 0.
// The result is -1 where the format sets no such number: General, text, dates, percent, exponents,
// or neither digit nor point.
int shownDecimals(const QString& numberFormat)
{
    const QString format = numberFormat.trimmed();
    if (format.isEmpty() || format.compare(u"General"_s, Qt::CaseInsensitive) == 0 || format == u"@"_s
        || isDateFormat(format))
        return -1;
    // The section's own characters: quoted texts, escaped characters and bracketed codes say nothing of
    // the digits.
    QString code;
    const QString section = sections(format).value(0);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            while (++i < section.size() && section.at(i) != u'"') { }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            while (++i < section.size() && section.at(i) != u']') { }
        } else {
            code += c;
        }
    }
    if (code.contains(u'%') || code.contains(u'E', Qt::CaseInsensitive) || code.contains(u'@'))
        return -1;
    const qsizetype point = code.indexOf(u'.');
    if (point < 0) {
        static const QRegularExpression digit(u"[0#?]"_s);
        return code.contains(digit) ? 0 : -1;
    }
    int decimals = 0;
    for (qsizetype i = point + 1; i < code.size() && (code.at(i) == u'0' || code.at(i) == u'#' || code.at(i) == u'?');
         ++i)
        ++decimals;
    return decimals;
}

QString upToDecimals(int decimals)
{
    // Two decimals give 0.##, under which 1.5 shows 1,5 and 2 shows 2; zero or less, such as the
    // -1 of shownDecimals(), gives 0.
    return decimals > 0 ? u"0."_s + QString(decimals, u'#') : u"0"_s;
}

QString displayText(const QVariant& value, const QString& numberFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QString)
        return value.toString();
    if (type == QMetaType::Bool)
        return value.toBool() ? u"ИСТИНА"_s : u"ЛОЖЬ"_s;
    const QString format = numberFormat.trimmed();
    const bool isGeneral = format.isEmpty() || format.compare(u"General"_s, Qt::CaseInsensitive) == 0;
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDateTime when = type == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        // A date under another kind of format goes round again as its serial: noon on 1 January
        // 1900 is 1.5 and shows 36:00 under [h]:mm.
        if (isGeneral || !isDateFormat(format))
            return isGeneral ? when.date().toString(u"dd.MM.yyyy"_s) : displayText(dateSerial(when), format);
        const Localized first = localized(sections(format).value(0));
        return dateText(when, first.section, first.locale);
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    if (isGeneral || format == u"@"_s)
        return general(v);
    const QStringList parts = sections(format);
    QString section = parts.value(0);
    bool signInFormat = false;
    // Under 0;(0);- the number 5 shows 5, -5 shows (5) and 0 shows a dash. With one section a
    // negative number stays in the first and numberText() adds the minus; zero needs a third
    // section, or it uses the first.
    if (v < 0 && parts.size() >= 2) {
        section = parts.at(1);
        signInFormat = true;
    } else if (v == 0 && parts.size() >= 3) {
        section = parts.at(2);
    }
    const Localized read = localized(section);
    section = read.section;
    // Tested after the brackets are gone, so [Red]General counts as well.
    if (section.compare(u"General"_s, Qt::CaseInsensitive) == 0)
        return general(v);
    if (hasElapsed(section))
        return elapsedText(v, section);
    // A number outside the calendar, such as -5, is shown plainly in place of a date.
    if (isDateFormat(section))
        return isDateSerial(v) ? dateText(dateFromSerial(v), section, read.locale) : general(v);
    return numberText(v, section, signInFormat);
}

} // namespace sheets
