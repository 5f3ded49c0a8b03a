/*
 * Reads vitamins from the database and turns them into parallel slash-joined strings that describe
 * one column per vitamin. The position in each string identifies the vitamin, so all filled lists
 * hold the same number of items in the same order. The database overload picks the vitamins and
 * hands them to the one that builds the strings.
 */
#include "nutrition/VitaminColumns.h"

#include "sql/Sql.h"

#include <QStringList>

QString VitaminCaption(const QString& shortName)
{
    return shortName + QStringLiteral(", мг");
}

namespace {

std::optional<QList<VitaminInfo>> readVitamins(Database& db, const QString& sql)
{
    auto q = Sql::select(db, sql);
    if (!q)
        return std::nullopt;
    QList<VitaminInfo> result;
    const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        result.append({ row.value(0).toLongLong(), row.value(1).toString() });
    });
    // A read that breaks off midway discards the rows gathered so far, so callers never get a
    // partial list.
    if (!read)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QList<VitaminInfo>> CardVitamins(Database& db)
{
    // An empty ispCard counts as 0, which leaves the vitamin off the card.
    return readVitamins(db, QStringLiteral("SELECT id, shname FROM vitamin WHERE ifnull(ispCard, 0) <> 0 ORDER BY id"));
}

std::optional<QList<VitaminInfo>> AllVitamins(Database& db)
{
    return readVitamins(db, QStringLiteral("SELECT id, shname FROM vitamin ORDER BY id"));
}

// Lists that the chosen branch doesn't set keep their default value, and `wide` matters only when
// `forCard` is false. For vitamins A and C outside a card, the captions are "A, мг/C, мг", the
// fields "$A/$C" and the widths "20/20".
VitaminColumnLists VitaminColumns(const QList<VitaminInfo>& vitamins, bool forCard, bool wide)
{
    QStringList captions, fields;
    for (const VitaminInfo& v : vitamins) {
        captions.append(forCard ? v.shortName : v.shortName + QStringLiteral(", мг"));
        fields.append(QLatin1Char('$') + v.shortName);
    }
    const auto repeated = [&](const QString& item) {
        // One copy per vitamin keeps these lists in step with the captions; no vitamins give an
        // empty string.
        return QStringList(QList<QString>(vitamins.size(), item)).join(QLatin1Char('/'));
    };
    VitaminColumnLists lists;
    lists.VitaminCaptions = captions.join(QLatin1Char('/'));
    lists.VitaminFields = fields.join(QLatin1Char('/'));
    if (forCard) {
        lists.VitaminWidths = repeated(QStringLiteral("1"));
        lists.VitaminKinds = repeated(QStringLiteral("0"));
        lists.VitaminCardKinds = repeated(QStringLiteral("0"));
        lists.VitaminCardRequired = repeated(QStringLiteral("0"));
        lists.VitaminCardLocked = repeated(QStringLiteral("0"));
        lists.VitaminCardNumberKinds = repeated(QStringLiteral("2"));
    } else {
        lists.VitaminWidths = repeated(QStringLiteral("20"));
        lists.VitaminMaxLengths = repeated(wide ? QStringLiteral("500") : QStringLiteral("150"));
        lists.VitaminKinds = repeated(QStringLiteral("2"));
        lists.VitaminFlags = repeated(QStringLiteral("1"));
    }
    return lists;
}

std::optional<VitaminColumnLists> VitaminColumns(Database& db, bool forCard, bool wide, bool allVitamins)
{
    const auto vitamins = allVitamins ? AllVitamins(db) : CardVitamins(db);
    if (!vitamins)
        return std::nullopt;
    return VitaminColumns(*vitamins, forCard, wide);
}
