/*
 * Fills the main and detail lists of a reference window and keeps their sort state. refresh()
 * picks the source by the window-state code, either the store balances or the SQL that
 * MainListQuery gives, builds plain rows, completes the cells that need further queries, and only
 * then hands the rows to m_main. fillDetail() starts from the keys stored in a main row, so the
 * main list has to be filled first. Header clicks re-sort the rows already loaded without touching
 * the database, and a later fill starts from the sort state they leave.
 */
#include "reference/ReferenceList.h"

#include "common/Rounding.h"
#include "reference/DishDetail.h"
#include "reference/ListedLines.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

using Row = ReferenceRowModel::Row;
using Colour = ReferenceRowModel::Colour;

const QString GroupNormCaption = QStringLiteral("Норма по группе продуктов, г");

// Builds the SQL text of an output of up to three parts for the table alias `o`. The last filled
// part decides the form, so it is tested first: 150, 20 and 0 give "150/20", while 150, 0 and 10
// still give "150/0/10". With no part above zero the text is "0".
QString outputText(const QString& o)
{
    // All four arguments go into one arg() call, which fills the places in a single pass, so a
    // percent sign inside an inserted expression is not taken for another place.
    return QStringLiteral(
        "CASE WHEN %1.output3 > 0 THEN %2 || '/' || %3 || '/' || %4 WHEN %1.output2 > 0 THEN %2 || '/' || "
        "%3 WHEN %1.output1 > 0 THEN %2 ELSE '0' END")
        .arg(o, NumberTextSql(o + QStringLiteral(".output1")), NumberTextSql(o + QStringLiteral(".output2")),
            NumberTextSql(o + QStringLiteral(".output3")));
}

} // namespace

// The order of the members matters: LayoutFor reads m_context, so the context has to be declared,
// and thereby initialised, before m_layout.
ReferenceList::ReferenceList(Session& session, WindowState code)
    : m_session(session)
    , m_code(code)
    , m_context(ReadLayoutContext(session))
    , m_layout(LayoutFor(code, m_context))
{
    // The models need their columns before any fill: appendFromQuery takes the fields to read from
    // them, and setRows pads the rows to their number.
    m_main.setColumns(m_layout.main.columns);
    m_detail.setColumns(m_layout.detail.columns);
    sortColumn = m_layout.main.sortColumn;
    detailSortColumn = m_layout.detail.sortColumn;
    const QDate today = session.today();
    // The period starts as the last seven days, so on the 15th it runs from the 8th to the 15th.
    // The stock lists use only `from`, as the day of the balance.
    filter.from = today.addDays(-7);
    filter.to = today;
}

bool ReferenceList::refresh()
{
    Database* db = m_session.db();
    // The physiological norms show the menu type beside the type of eaters unless the switch is off.
    const bool tipAndtip = db && InfSwitch(db, QStringLiteral("tipAndtip")).value_or(true);
    if (m_code == WindowState::StockLots) {
        // Without a store the list is empty; it is not an error.
        QList<Row> rows;
        // A missing store short-circuits before the database is looked at, so this case succeeds
        // with no rows even without a connection.
        const bool ok = !filter.key || (db && fillStock(rows));
        m_main.setRows(ok ? std::move(rows) : QList<Row>());
        if (ok && sortColumn >= 0)
            m_main.sortBy(sortColumn, sortDescending);
        return ok;
    }
    // The query is chosen anew at each refresh, so a changed filter or switch takes effect without
    // rebuilding the object.
    const auto source = MainListQuery(m_code, filter, tipAndtip);
    if (!source || !db) {
        m_main.clearRows();
        // A code without a main query is a success with an empty list; a query that exists but has
        // no database to run on is a failure.
        return source.has_value() == false;
    }
    auto query = Sql::select(*db, source->sql, source->params);
    QList<Row> rows;
    bool ok = query.has_value();
    if (ok && m_code == WindowState::Norms) {
        ok = fillNorms(*query, rows);
    } else if (ok) {
        QStringList menuTypes;
        // The callback runs once per record, so menuTypes[i] belongs to rows[i]. That pairing
        // holds only until the rows are sorted, which is why resolveMenuTypes works on the local
        // list before it reaches the model.
        ok = m_main.appendFromQuery(*query, rows, [this, &menuTypes](const QSqlQuery& q, Row&) {
            if (m_code == WindowState::DayMenus)
                menuTypes << q.value(QStringLiteral("ttname")).toString();
        });
        // The vitamin cells are filled before setRows and sortBy, because sorting takes its keys
        // from the finished cell texts.
        if (ok && (m_code == WindowState::TechCards || m_code == WindowState::PhysiologicalNorms))
            ok = resolveVitamins(rows);
        if (ok && m_code == WindowState::DayMenus)
            ok = resolveMenuTypes(rows, menuTypes);
    }
    // A failure in a later query also empties the list, so half-completed rows are not shown.
    if (!ok) {
        m_main.clearRows();
        return false;
    }
    m_main.setRows(std::move(rows));
    // The norms list is left in query order: its closing rows belong directly under their group,
    // and a sort would tear them away from it.
    if (m_code != WindowState::Norms && sortColumn >= 0)
        m_main.sortBy(sortColumn, sortDescending);
    return true;
}

bool ReferenceList::fillStock(QList<Row>& rows)
{
    // The balance of each product and unit in the store, summed as the lots are read.
    Database& db = *m_session.db();
    // Without a valid day there is no balance to compute; the list stays empty and the fill still
    // counts as successful.
    if (!filter.from.isValid())
        return true;
    LotBalanceOptions options;
    options.date = filter.from;
    options.store = *filter.key;
    options.existingStoresOnly = true;
    const auto stock = LotBalances(db).unitStock(options);
    if (!stock)
        return false;
    // Cells are formatted with the money flag of their own column, as appendFromQuery does for the
    // other lists. columns.value() gives a default column, without money, for an index past the
    // end.
    const QList<ColumnSpec>& columns = m_layout.main.columns;
    const auto cell = [&columns](int column, const QVariant& value) {
        return ReferenceRowModel::cellText(value, columns.value(column).money);
    };
    // Both name tables are read whole before the loop, so each stock row costs two hash lookups
    // instead of a query.
    QHash<qint64, QVariant> products;
    QHash<qint64, QString> units; // a few units name thousands of rows: each is made text once
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, pname FROM products"), {},
            [&](const Sql::RowReader& row) { products.insert(row.int64(0), row.value(1)); })
        || !Sql::forEachRawRow(db, QStringLiteral("SELECT id, ename FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { units.insert(row.int64(0), cell(1, row.value(1))); }))
        return false;
    rows.reserve(stock->size());
    for (const UnitStock& s : *stock) {
        // A product or unit that is gone has no row, as in the stock reports.
        const auto name = products.constFind(s.productId);
        const auto unitName = units.constFind(s.unitId);
        if (name == products.constEnd() || unitName == units.constEnd())
            continue;
        Row r;
        // The unit name was made text when it was read, so it goes in as it is. The order of the
        // cells has to follow the columns of the stock layout.
        r.cells = { cell(0, *name), *unitName, cell(2, Rounding::roundEven(s.balance, 3)), cell(3, s.unitId),
            cell(4, s.productId) };
        // A product held in two units gives two rows with the same key, so only key and secondKey
        // together identify a row. fillDetail passes both on to choose the lots.
        r.key = s.productId;
        r.secondKey = s.unitId;
        rows.append(std::move(r));
    }
    return true;
}

// Turns the norms query into rows with a coloured closing row after each group. Fields 0 to 3 are
// read by position as group, product line, norm and id. Groups are found by comparing neighbours,
// so the query has to deliver equal groups next to each other. Two records of group A with norm 50
// and one of B with norm 30 give five rows: A, a line with a blank group, the closing row 50, B,
// the closing row 30.
bool ReferenceList::fillNorms(QSqlQuery& query, QList<Row>& rows)
{
    // A group is a run of norms with the same group name and norm; a norm row closes each group.
    QString group;
    double norm = 0;
    bool any = false;
    QString lastNormText;
    // Reads lastNormText, so it has to run before the current record overwrites that text.
    const auto closeGroup = [&] {
        Row r;
        r.cells = { GroupNormCaption, lastNormText, QString(), QString() };
        r.colour = Colour::ActiveTitle;
        r.bold = true;
        rows.append(r);
    };
    while (query.next()) {
        const QString g = query.value(0).toString();
        const double n = query.value(2).toDouble();
        // The same group name with another norm also starts a new group. `any` keeps the first
        // record from closing a group that was never opened.
        if (any && (g != group || n != norm))
            closeGroup();
        Row r;
        const bool sameGroup = any && g == group && n == norm;
        r.cells = { sameGroup ? QString() : ReferenceRowModel::cellText(g), ReferenceRowModel::cellText(query.value(1)),
            ReferenceRowModel::cellText(query.value(2)), ReferenceRowModel::cellText(query.value(3)) };
        r.key = query.value(3).toLongLong();
        rows.append(r);
        group = g;
        norm = n;
        lastNormText = r.cells[2];
        any = true;
    }
    // The loop closes a group only when the next one begins, so the last group is closed here; an
    // empty result gets no closing row.
    if (any)
        closeGroup();
    // next() returns false both at the end and on an error, so only lastError tells a complete
    // list from a broken one.
    return !query.lastError().isValid();
}

// Fills the columns whose field starts with "$" (amount) or "#" (loss percentage), the rest of the
// field being the short name of the vitamin. Rows are matched by their key, which therefore has to
// be the id in the first column of the query used here.
bool ReferenceList::resolveVitamins(QList<Row>& rows)
{
    // The amounts (and loss percentages) of every row in one grouped query, by row key and vitamin.
    QHash<std::pair<qint64, qint64>, std::pair<QVariant, QVariant>> values;
    std::optional<QSqlQuery> q;
    if (m_code == WindowState::TechCards)
        q = Sql::select(*m_session.db(),
            QStringLiteral(
                "SELECT cv.id_card_recipes, cv.id_vitamin, cv.kol, cv.kolpr FROM card_vitamin cv "
                "JOIN card_recipes c ON c.id = cv.id_card_recipes WHERE c.id_type_meal = ? ORDER BY cv.rowid"),
            { filter.key.value_or(0) });
    else
        q = Sql::select(
            *m_session.db(), QStringLiteral("SELECT idf, id_vitamin, kol, NULL FROM fnorms_vit ORDER BY rowid"));
    if (!q)
        return false;
    while (q->next()) {
        const std::pair<qint64, qint64> k { q->value(0).toLongLong(), q->value(1).toLongLong() };
        // Of several records for the same row and vitamin the first by rowid counts; the ORDER BY
        // makes that choice stable.
        if (!values.contains(k))
            values.insert(k, { q->value(2), q->value(3) });
    }
    QHash<QString, qint64> vitaminIds;
    for (const VitaminInfo& v : m_context.cardVitamins)
        vitaminIds.insert(v.shortName, v.id);
    for (int c = 0; c < m_layout.main.columns.size(); ++c) {
        const QString& field = m_layout.main.columns[c].field;
        if (!field.startsWith(QLatin1Char('$')) && !field.startsWith(QLatin1Char('#')))
            continue;
        const qint64 vitamin = vitaminIds.value(field.mid(1));
        const bool loss = field.startsWith(QLatin1Char('#'));
        for (Row& r : rows) {
            const auto it = values.constFind({ r.key, vitamin });
            // No record at all shows "0", while a record whose value is null shows an empty cell,
            // because cellText turns null into an empty text.
            r.cells[c] = it == values.cend() ? QStringLiteral("0")
                                             : ReferenceRowModel::cellText(loss ? it->second : it->first);
        }
    }
    return true;
}

// Rewrites column 1 of the day menus. `fallback` holds one name per row in the same order as
// `rows`.
bool ReferenceList::resolveMenuTypes(QList<Row>& rows, const QStringList& fallback)
{
    // The menu types and planned days a day menu was made from ("3*7/4*9"), named from two lists.
    QHash<qint64, QString> menuTypes, days;
    auto t = Sql::select(*m_session.db(), QStringLiteral("SELECT id, %1 FROM type_menu").arg(MenuTypeLabelSql()));
    auto d = Sql::select(*m_session.db(), QStringLiteral("SELECT id, dname FROM days"));
    if (!t || !d)
        return false;
    while (t->next())
        menuTypes.insert(t->value(0).toLongLong(), t->value(1).toString());
    while (d->next())
        days.insert(d->value(0).toLongLong(), d->value(1).toString());
    const int column = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const QString stored = rows[i].cells[column];
        // A menu without stored types takes the type name that its own record brought along.
        if (stored.isEmpty()) {
            rows[i].cells[column] = fallback.value(i);
            continue;
        }
        QStringList entries;
        for (const QString& part : stored.split(QLatin1Char('/'))) {
            const int star = part.indexOf(QLatin1Char('*'));
            if (star < 0)
                continue;
            // Each part is a menu type id, a star and a day id, so "3*7/4*9" becomes the name of
            // type 3 with day 7 in brackets, a space, then type 4 with day 9. Parts without a star
            // are passed over, and an id that is not in the tables leaves its name empty.
            entries << menuTypes.value(part.left(star).trimmed().toLongLong()) + QStringLiteral(" (")
                    + days.value(part.mid(star + 1).trimmed().toLongLong()) + QLatin1Char(')');
        }
        rows[i].cells[column] = entries.join(QLatin1Char(' '));
    }
    return true;
}

// Makes the rows with this key red and bold and gives the others the default look back, so the
// earlier mark needs no remembering. A key of 0 or less only removes marks.
void ReferenceList::markMaster(qint64 key)
{
    for (int i = 0; i < m_main.rowCount(); ++i) {
        const Row& r = m_main.row(i);
        // The norm rows of the norms list keep their own look.
        if (r.colour == Colour::ActiveTitle)
            continue;
        const bool master = key > 0 && r.key == key;
        m_main.setLook(i, master ? Colour::Red : Colour::Default, master);
    }
}

// Gives the detail query for the codes whose detail rows come straight from SQL; nullopt means
// that there is nothing to run, which fillDetail reports as Empty. The secondKey is used only by
// the stock lots, as the unit.
std::optional<ListQuery> ReferenceList::detailQuery(qint64 key, qint64 secondKey) const
{
    switch (m_code) {
    case WindowState::Outputs: {
        const bool tipAndtip = InfSwitch(m_session.db(), QStringLiteral("tipAndtip")).value_or(false);
        // Ordering by menu type first is what lets fillDetail put one heading above each run of
        // equal names.
        return ListQuery { QStringLiteral(
                               "SELECT o.id, %1 AS s, %2 AS output, tp.tname FROM output o "
                               "LEFT JOIN type_eating t ON o.id_type_eating = t.id LEFT JOIN card_recipes c ON "
                               "o.id_card_recipe = c.id LEFT JOIN type_menu tp ON tp.id = t.id_type_menu "
                               "WHERE t.status <> 0 AND c.id = ? ORDER BY tp.tname COLLATE NAMES, "
                               "t.ename COLLATE NAMES, output")
                               .arg(tipAndtip ? QStringLiteral("ifnull(t.shname, '') || '. ' || ifnull(tp.tname, '')")
                                              : QStringLiteral("t.shname"),
                                   outputText(QStringLiteral("o"))),
            { key } };
    }
    case WindowState::VitaminContents:
        return ListQuery { QStringLiteral(
                               "SELECT v.vname || ' (' || v.shname || ')' AS vna, vq.quantity, vq.id FROM "
                               "vitamin_quantity vq JOIN products p ON p.id = vq.id_product JOIN vitamin v ON "
                               "v.id = vq.id_vitamin WHERE vq.id_product = ? ORDER BY vna COLLATE NAMES"),
            { key } };
    case WindowState::Substitutions:
        return ListQuery { QStringLiteral(
                               "SELECT p.pname, r.repl_weight, r.pr_weight, r.id FROM \"replace\" r JOIN products p "
                               "ON p.id = r.id_product_replace WHERE r.id_product = ? ORDER BY p.pname COLLATE NAMES"),
            { key } };
    case WindowState::StockLots: {
        if (!filter.key)
            return std::nullopt;
        LotBalanceOptions options;
        // Day, store and the existing-stores rule repeat those of fillStock, so the lots belong to
        // the same balance as the selected main row.
        options.date = filter.from;
        options.store = *filter.key;
        options.product = key;
        options.existingStoresOnly = true;
        ListQuery q;
        q.sql = LotBalances::withClause(options, q.params)
            + QStringLiteral(
                "SELECT p.pname, e.ename, s.quantity, round_even(b.ostatok, 3) AS ost, s.cost, s.tempHr AS temphr, "
                "strftime('%d.%m.%Y', s.date_realization) AS date_realization1, %1 AS rdate22, r.\"№docum\" AS docum, "
                "s.date_izg, s.izg, s.nom_sert, s.id_receipt, s.id "
                "FROM lot_balance b JOIN storage s ON s.id = b.id LEFT JOIN products p ON p.id = s.id_product "
                "LEFT JOIN ed_izmer e ON e.id = s.id_ed_izmer LEFT JOIN receipt r ON r.id = s.id_receipt "
                "WHERE s.id_ed_izmer = ?")
                  .arg(LotRule::shownDayExpression());
        // The unit is added after withClause has been handed the parameter list, because its
        // placeholder stands last in the statement and the values are bound by position.
        q.params << secondKey;
        return q;
    }
    default:
        return std::nullopt;
    }
}

// Lists the lines of a recipe card, each nested card followed by its own lines. The six cells are
// a marker, the name, gross, net, the product id and the line id.
bool ReferenceList::fillRecipeLines(qint64 card, QList<Row>& rows)
{
    Database& db = *m_session.db();
    auto own = ReadListedLines(db, QStringLiteral("?"), { card }, LineLevel::Own);
    if (!own)
        return false;
    QList<ListedLine> lines = own->value(card);
    OrderListedLines(lines, false);
    QList<qint64> nested;
    // Only nested cards that are not variants are opened up, and their lines are fetched together
    // in one read instead of one per card. The loop below skips the same lines.
    for (const ListedLine& l : lines)
        if (l.nested && !l.variant)
            nested << l.product;
    auto inner = ReadListedLines(db, IdList(nested), {}, LineLevel::Nested);
    if (!inner)
        return false;
    const auto num = [](double x) { return ReferenceRowModel::cellText(x); };
    for (const ListedLine& l : lines) {
        Row r;
        // Creates six empty texts at once, so the cells can be set by index and those not set stay
        // blank.
        r.cells = QStringList(QList<QString>(6));
        r.cells[0] = l.comment ? QStringLiteral("Комментарий")
            : l.variant        ? QStringLiteral("или")
                               : QStringLiteral(" ");
        r.cells[3] = num(l.netto);
        // A comment line has no product of its own, so 0 is written in the product column.
        r.cells[4] = QString::number(l.comment ? 0 : l.product);
        r.cells[5] = QString::number(l.id);
        r.key = l.id;
        if (l.comment) {
            r.cells[1] = l.commentText;
            r.cells[2] = num(l.brutto);
        } else if (l.nested) {
            const QString number = l.numrec ? QStringLiteral("%1 (%2)").arg(l.unit, num(*l.numrec)) : l.unit;
            r.cells[1]
                = FirstWord(l.name) + QStringLiteral("№") + number + (l.variant ? QString() : QStringLiteral(":"));
            // Only the marker and the name are bold; the amounts stay in normal type. The gross
            // cell of a nested card stays empty.
            r.boldLeading = 2;
        } else {
            r.cells[1] = l.name;
            r.cells[2] = num(l.brutto);
        }
        rows.append(r);
        if (!l.nested || l.variant)
            continue;
        // The nested card's lines for the amount of it in this card, one level deep.
        for (const ListedLine& x : inner->value(l.product)) {
            Row n;
            n.cells = QStringList(QList<QString>(6));
            n.cells[0] = QStringLiteral("   ");
            // The nested card's amounts are taken per 100 of its output and scaled to the net
            // amount used here: 25 in the nested card with 150 used gives 25 * 150 / 100 = 37.5.
            n.cells[3] = num(Rounding::roundEven(x.netto * l.netto / 100, 2));
            n.cells[4] = QString::number(x.product);
            if (x.nested) {
                n.cells[1] = QStringLiteral("    >") + FirstWord(x.name) + QStringLiteral("№") + x.unit;
                n.boldLeading = 2;
            } else {
                n.cells[1] = QStringLiteral("      >") + x.name;
                n.cells[2] = num(Rounding::roundEven(x.brutto * l.netto / 100, 2));
            }
            rows.append(n);
        }
    }
    return true;
}

ReferenceList::DetailResult ReferenceList::fillDetail(int row)
{
    // The tech cards return before anything is cleared or marked. The norms go on although they
    // fill no detail list, because their selected row still has to be marked.
    if (m_code == WindowState::TechCards || (!m_layout.hasDetail() && m_code != WindowState::Norms))
        return DetailResult::Empty;
    m_detail.clearRows();
    if (m_main.rowCount() == 0)
        return DetailResult::Empty;
    // A row outside the list gives key 0, which the checks below treat as no selection.
    const qint64 key = row >= 0 && row < m_main.rowCount() ? m_main.row(row).key : 0;
    const qint64 secondKey = row >= 0 && row < m_main.rowCount() ? m_main.row(row).secondKey : 0;
    // The norms continue even with key 0, so that markMaster can take the old mark away.
    if (key == 0 && m_code != WindowState::Norms)
        return DetailResult::Empty;
    // Stock rows are not marked: markMaster compares the product key alone and would colour the
    // rows of all units of that product.
    if (m_code != WindowState::StockLots)
        markMaster(key);
    // The norms list keeps no visible detail list.
    if (key == 0 || m_code == WindowState::Norms)
        return DetailResult::Empty;

    QList<Row> rows;
    bool ok = true;
    if (m_code == WindowState::Dishes) {
        DishDetailOptions options;
        options.roundingDigits = m_session.startup.RoundingDigits;
        options.today = m_session.today();
        options.tipAndtip = m_context.tipAndtip;
        options.vitamins = m_context.cardVitamins;
        auto dishRows = DishDetailRows(m_session, key, options);
        ok = dishRows.has_value();
        if (ok)
            rows = std::move(*dishRows);
    } else if (m_code == WindowState::Recipes) {
        // Counted only for the recipe book and before any line is read, since the caller answers
        // NoProducts by closing the window.
        const auto products = CountRows(m_session.db(), QStringLiteral("SELECT id FROM products"));
        if (products && *products == 0)
            return DetailResult::NoProducts;
        ok = fillRecipeLines(key, rows);
    } else if (const auto q = detailQuery(key, secondKey)) {
        auto query = Sql::select(*m_session.db(), q->sql, q->params);
        ok = query.has_value();
        if (ok) {
            QString heading;
            // appendFromQuery calls back before it appends the record's own row, so a heading
            // added to `rows` here lands directly above it.
            ok = m_detail.appendFromQuery(*query, rows, [this, &rows, &heading](const QSqlQuery& record, Row&) {
                if (m_code != WindowState::Outputs)
                    return;
                // Outputs are grouped under the name of their menu type.
                const QVariant name = record.value(QStringLiteral("tname"));
                // Records without a menu type get no heading. SQLite sorts nulls first, so they
                // stand above the first heading and not under a wrong one.
                if (name.isNull() || name.toString() == heading)
                    return;
                heading = name.toString();
                Row h;
                h.cells = { heading, QString(), QString() };
                h.colour = Colour::ActiveTitle;
                h.bold = true;
                rows.append(h);
            });
        }
    } else {
        return DetailResult::Empty;
    }
    if (!ok)
        return DetailResult::Failed;
    m_detail.setRows(std::move(rows));
    if (m_layout.detail.sortable && detailSortColumn >= 0)
        m_detail.sortBy(detailSortColumn, detailSortDescending);
    return DetailResult::Filled;
}

bool ReferenceList::headerClicked(int column)
{
    if (!m_layout.main.sortable || column < 0 || column >= m_layout.main.columns.size())
        return false;
    if (column == sortColumn)
        sortDescending = !sortDescending;
    // A newly chosen column takes over the current direction; only a second click on the same
    // column reverses it.
    sortColumn = column;
    m_main.sortBy(sortColumn, sortDescending);
    return true;
}

bool ReferenceList::detailHeaderClicked(int column)
{
    if (!m_layout.detail.sortable || column < 0 || column >= m_layout.detail.columns.size())
        return false;
    if (column == detailSortColumn)
        detailSortDescending = !detailSortDescending;
    // The detail list has its own column and direction, so sorting it leaves the main list as it
    // is.
    detailSortColumn = column;
    m_detail.sortBy(detailSortColumn, detailSortDescending);
    return true;
}
