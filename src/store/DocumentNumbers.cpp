/*
 * Works out number texts for new documents by looking up those already stored in the same calendar
 * year. NextDocNumber and NextDayMenuNumber settle the kind and hand over to next, which takes the
 * latest number of the year, steps it with IncNumber and asks isTaken about each candidate. Both
 * queries get their table and columns from tableOf and their date range from yearBounds. Nothing
 * is written here, so the same number is proposed until a document carrying it is stored.
 */
#include "store/DocumentNumbers.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNumbers, "edokron.numbers")

QString IncNumber(const QString& number)
{
    // The digits are handled as text, so a long number can't overflow and its leading zeros
    // survive.
    qsizetype digits = 0;
    while (digits < number.size() && number[digits] >= u'0' && number[digits] <= u'9')
        ++digits;
    QString numeric = digits > 0 ? number.left(digits) : QStringLiteral("0");
    const QString suffix = number.mid(digits);

    // Trailing nines turn to zeros until a digit can take the carry: "1299" becomes "1200" here,
    // and the 2 is then raised to give "1300".
    qsizetype i = numeric.size() - 1;
    while (i >= 0 && numeric[i] == u'9') {
        numeric[i] = u'0';
        --i;
    }
    // Below zero means every digit was a nine, so no digit is left to raise and the number grows
    // by one place.
    if (i < 0)
        numeric.prepend(u'1');
    else
        numeric[i] = QChar(numeric[i].unicode() + 1);
    return numeric + suffix;
}

namespace {

struct Table {
    QString name;
    QString number;
    QString date;
};

Table tableOf(DocumentNumbers::Kind kind)
{
    // The double quotes belong to the SQL: they let a column name with the № sign stand as an
    // identifier.
    const QString docNumber = QStringLiteral("\"№docum\"");
    switch (kind) {
    case DocumentNumbers::Kind::Receipt:
        return { QStringLiteral("receipt"), docNumber, QStringLiteral("rdate") };
    case DocumentNumbers::Kind::Expense:
        return { QStringLiteral("expence_docum"), docNumber, QStringLiteral("ddate") };
    case DocumentNumbers::Kind::WriteOff:
        return { QStringLiteral("spisanie"), docNumber, QStringLiteral("wdate") };
    case DocumentNumbers::Kind::Order:
        return { QStringLiteral("orders"), docNumber, QStringLiteral("odate") };
    case DocumentNumbers::Kind::DayMenu:
        break;
    }
    return { QStringLiteral("day_menu"), QStringLiteral("nom"), QStringLiteral("ddate") };
}

// The first and last day of the document's year, as stored dates compare.
QVariantList yearBounds(const QDate& date)
{
    // The bounds are compared as text, so the year is padded to four digits. The queries cut
    // stored dates to ten characters, which keeps a 31 December value with a time inside the
    // range.
    return { QStringLiteral("%1-01-01").arg(date.year(), 4, 10, QLatin1Char('0')),
        QStringLiteral("%1-12-31").arg(date.year(), 4, 10, QLatin1Char('0')) };
}

constexpr int MaxTries = 1000;

} // namespace

std::optional<DocumentNumbers::Kind> DocumentNumbers::kindOfWindowState(WindowState state)
{
    switch (state) {
    case WindowState::DayMenus:
        return Kind::DayMenu;
    case WindowState::Expenses:
    case WindowState::ExpenseDocuments:
        return Kind::Expense;
    case WindowState::Receipts:
        return Kind::Receipt;
    case WindowState::WriteOffs:
        return Kind::WriteOff;
    case WindowState::Orders:
        return Kind::Order;
    default:
        return std::nullopt;
    }
}

std::optional<bool> DocumentNumbers::isTaken(
    Kind kind, const QString& number, const QDate& documentDate, qint64 exceptId) const
{
    const Table t = tableOf(kind);
    // Table and column names go in through arg, while values are bound in the order of the
    // question marks: number, first day, last day, excluded id.
    const LookupResult found = LookupValue(&m_db,
        QStringLiteral(
            "SELECT id FROM %1 WHERE lower(%2) = lower(?) AND substr(%3, 1, 10) BETWEEN ? AND ? AND id <> ? LIMIT 1")
            .arg(t.name, t.number, t.date),
        QStringLiteral("id"), QVariantList { number } + yearBounds(documentDate) + QVariantList { exceptId });
    if (found.failed())
        return std::nullopt;
    return !found.noRow();
}

std::optional<QString> DocumentNumbers::next(Kind kind, const QDate& documentDate) const
{
    if (!documentDate.isValid())
        return std::nullopt;
    const Table t = tableOf(kind);
    const LookupResult last = LookupValue(&m_db,
        QStringLiteral("SELECT %2 AS number FROM %1 WHERE substr(%3, 1, 10) BETWEEN ? AND ? ORDER BY id DESC LIMIT 1")
            .arg(t.name, t.number, t.date),
        QStringLiteral("number"), yearBounds(documentDate));
    if (last.failed())
        return std::nullopt;
    // With no number to follow, counting starts from "0", so the first proposal is "1".
    QString candidate = last.text().trimmed();
    if (candidate.isEmpty())
        candidate = QStringLiteral("0");
    for (int i = 0; i < MaxTries; ++i) {
        // Stepping comes before the check: after "12", with "13" taken, the second pass returns
        // "14".
        candidate = IncNumber(candidate);
        const std::optional<bool> taken = isTaken(kind, candidate, documentDate);
        // A failed check ends the search, since an unread answer must not pass for a free number.
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return candidate;
    }
    qCWarning(lcNumbers) << "no free number in" << MaxTries << "tries after" << last.text();
    return std::nullopt;
}

std::optional<QString> NextDocNumber(Database& db, WindowState windowState, const QDate& documentDate)
{
    const auto kind = DocumentNumbers::kindOfWindowState(windowState);
    // Day menus have a kind too but are refused here; their numbers come from NextDayMenuNumber.
    if (!kind || *kind == DocumentNumbers::Kind::DayMenu)
        return std::nullopt;
    return DocumentNumbers(db).next(*kind, documentDate);
}

std::optional<QString> NextDayMenuNumber(Database& db, const QDate& documentDate)
{
    return DocumentNumbers(db).next(DocumentNumbers::Kind::DayMenu, documentDate);
}
