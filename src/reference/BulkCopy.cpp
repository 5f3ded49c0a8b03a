/*
 * Copies the rows that belong to one product, type of eaters or dish over to another and reports
 * the outcome through the session's prompt. RunBulkCopy settles the question about existing rows
 * first, then runs one copy function per kind inside a single transaction, and shows messages once
 * that transaction has ended. The copy functions read the source rows into memory before
 * inserting, because they read and write the same tables. CopyRecipe follows the same pattern, but
 * also rebuilds the links between lines and has the target dish recalculated after the commit. The
 * remaining functions supply what a dialog needs beforehand: a refusal, the lists to choose from
 * and the captions.
 */
#include "reference/BulkCopy.h"

#include "common/Prompt.h"
#include "nutrition/CardRecalculation.h"
#include "nutrition/NestedDish.h"
#include "nutrition/Season.h"
#include "planmenu/EaterTypeData.h"
#include "reference/ReferenceRowModel.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

#include <QSqlRecord>
#include <QStringList>

namespace {

// Serves two purposes: names inside messages, and column names in the SQL of CopyRecipe, where
// double quotes delimit an identifier.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Without a prompt the message is dropped silently, so callers must still return the outcome as a
// value.
void tell(Session& session, const QString& text, Prompt::Icon icon)
{
    if (session.prompt)
        session.prompt->message(text, icon);
}

const QString CopyFailed = QStringLiteral("Не удалось скопировать данные. Изменения отменены.");

// The query must name its result column "n". A failed read gives nullopt, which keeps it apart
// from a true count of 0.
std::optional<qint64> countOf(Session& session, const QString& sql, const QVariantList& params)
{
    const LookupResult n = LookupValue(session.db(), sql, QStringLiteral("n"), params);
    if (n.failed())
        return std::nullopt;
    return static_cast<qint64>(n.number());
}

// The query must select the key first and the shown text second; the item stores them the other
// way round, text and then key.
ListResult itemsOf(Session& session, const QString& sql, const QVariantList& params)
{
    ListResult result;
    result.failed = !Sql::forEachRow(*session.db(), sql, params, [&result](const QSqlQuery& q) {
        result.items.append({ q.value(1).toString(), q.value(0).toLongLong() });
    });
    return result;
}

// Runs `write` in one transaction; false (with everything rolled back) when it or the commit fails.
bool inTransaction(Database& db, const std::function<bool()>& write)
{
    // Every early return leaves the guard uncommitted. `write` is not called at all when the
    // transaction could not be started.
    TransactionGuard guard(db);
    if (!guard.active() || !write())
        return false;
    return guard.commit();
}

// Adds the source's substitutes to the target and leaves the target's own pairs as they are. With
// replacements 5, 7 and 5 in the source and 7 already in the target, the first 5 is inserted, 7 is
// skipped and the second 5 is found as just copied, so `copied` ends at 1.
bool copySubstitutes(Database& db, qint64 source, qint64 target, int& copied)
{
    struct Pair {
        qint64 replacement;
        // Kept as QVariant so that a NULL weight is written back as NULL and not as 0.
        QVariant prWeight, replWeight;
    };
    // The rows are collected first, since the loop below inserts into the table this query reads.
    QList<Pair> pairs;
    // The join leaves out substitutes whose product no longer exists. BulkCopySourceRefusal counts
    // with the same join, so the two agree on whether there is something to copy.
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT r.id_product_replace, r.pr_weight, r.repl_weight FROM replace r "
                           "JOIN products p ON p.id = r.id_product_replace WHERE r.id_product = ? ORDER BY r.id"),
            { source }, [&pairs](const QSqlQuery& q) {
                pairs.append({ q.value(0).toLongLong(), q.value(1), q.value(2) });
            }))
        return false;
    for (const Pair& pair : pairs) {
        // Asked anew for each pair, inside the transaction, so it also sees the rows inserted by
        // earlier passes of this loop.
        const LookupResult there = LookupValue(&db,
            QStringLiteral("SELECT count(*) AS n FROM replace WHERE id_product = ? AND id_product_replace = ?"),
            QStringLiteral("n"), { target, pair.replacement });
        if (there.failed())
            return false;
        if (there.number() > 0)
            continue;
        if (!Sql::execute(db,
                QStringLiteral("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) "
                               "VALUES (?, ?, ?, ?)"),
                { target, pair.replacement, pair.prWeight, pair.replWeight }))
            return false;
        ++copied;
    }
    return true;
}

// With `replace` the target's outputs are deleted first, in the same transaction, so a failing
// copy brings them back.
bool copyOutputs(Database& db, qint64 source, qint64 target, bool replace, int& copied)
{
    if (replace && !Sql::execute(db, QStringLiteral("DELETE FROM output WHERE id_type_eating = ?"), { target }))
        return false;
    if (!CopyEaterTypeOutputs(db, source, target))
        return false;
    // SQLite's changes() reports the rows of the latest completed INSERT, UPDATE or DELETE on this
    // connection. It must therefore be read straight after the copy, with no other write in
    // between.
    copied = static_cast<int>(LookupValue(&db, QStringLiteral("SELECT changes() AS n"), QStringLiteral("n")).number());
    return true;
}

// Copies each norm together with its norms_point rows. Without `replace` the target's norms stay
// and the source only fills in products the target lacks; with it both tables are cleared for the
// target first.
bool copyNorms(Database& db, qint64 source, qint64 target, bool replace, int& copied)
{
    // The norms_point rows go first: their subquery finds them through the norms rows, which the
    // second DELETE removes.
    if (replace
        && (!Sql::execute(db,
                QStringLiteral(
                    "DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?)"),
                { target })
            || !Sql::execute(db, QStringLiteral("DELETE FROM norms WHERE id_type_eating = ?"), { target })))
        return false;
    struct Norm {
        qint64 id;
        QVariant norm, product, group;
    };
    // Held in memory because the loop inserts into norms, and because the old id is needed later
    // to find the points of each norm.
    QList<Norm> norms;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT id, norm, id_product, gname FROM norms WHERE id_type_eating = ? ORDER BY id"),
            { source }, [&norms](const QSqlQuery& q) {
                norms.append({ q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3) });
            }))
        return false;
    for (const Norm& n : norms) {
        // A product the target has a norm for already (also one copied just now) keeps that norm.
        const LookupResult there = LookupValue(&db,
            QStringLiteral("SELECT count(*) AS n FROM norms WHERE id_product = ? AND id_type_eating = ?"),
            QStringLiteral("n"), { n.product, target });
        if (there.failed())
            return false;
        // A norm with a NULL product is never skipped here, as `id_product = NULL` is not true for
        // any row in SQL.
        if (there.number() > 0)
            continue;
        if (!Sql::execute(db,
                QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?, ?, ?, ?)"),
                { target, n.norm, n.product, n.group }))
            return false;
        // Must be taken before the next statement, whose own inserts would change the last
        // inserted id.
        const qint64 copy = Sql::lastInsertId(db);
        // The points move from the old norm's id to the new one within the database. A norm
        // without points inserts nothing here, which is not an error.
        if (!Sql::execute(db,
                QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) "
                               "SELECT ?, id_eating, kol FROM norms_point WHERE id_norms = ? ORDER BY IDNP"),
                { copy, n.id }))
            return false;
        ++copied;
    }
    return true;
}

// One sezon row without its key and product. The months in `days` are as stored, counted from 0.
struct Period {
    SeasonDays days;
    QVariant percent;
};

// Callers must check `*ok` before using the list: after a failed read it may be empty or
// incomplete, which would look like a product with few or no periods.
QList<Period> readPeriods(Database& db, qint64 product, bool* ok)
{
    QList<Period> periods;
    *ok = Sql::forEachRow(db,
        QStringLiteral("SELECT day_n, mes_n, day_o, mes_o, proz FROM sezon WHERE id_product = ? ORDER BY idSEZ"),
        { product }, [&periods](const QSqlQuery& q) {
            // The values are taken by position, so the column order of the SELECT has to stay
            // start day, start month, end day, end month, percent.
            periods.append(
                { { q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt() }, q.value(4) });
        });
    return periods;
}

// Stored months count from 0, so 0 becomes "01" and 11 becomes "12".
QString monthText(int storedMonth)
{
    return QStringLiteral("%1").arg(storedMonth + 1, 2, 10, QLatin1Char('0'));
}

// Copies the periods that do not overlap one the target has. An overlap is not a failure: it adds
// a message to `skipped` and the copy goes on, so the result can be true with `copied` at 0.
bool copySeasons(Database& db, qint64 source, qint64 target, QStringList& skipped, int& copied)
{
    bool ok = false;
    const QList<Period> from = readPeriods(db, source, &ok);
    if (!ok)
        return false;
    QList<Period> there = readPeriods(db, target, &ok);
    if (!ok)
        return false;
    // The target's name is needed for the skip messages alone, but a failed read of it still ends
    // the copy.
    const LookupResult name = LookupValue(
        &db, QStringLiteral("SELECT pname FROM products WHERE id = ?"), QStringLiteral("pname"), { target });
    if (name.failed())
        return false;
    for (const Period& period : from) {
        bool overlaps = false;
        for (const Period& other : there)
            overlaps = overlaps || SeasonPeriodsOverlap(period.days, other.days);
        if (overlaps) {
            const SeasonDays& d = period.days;
            // The text is collected and not shown here, because the transaction is still open and
            // may yet be rolled back.
            skipped << QStringLiteral("Процент сезонных отходов ") + ReferenceRowModel::cellText(period.percent)
                    + QStringLiteral("% на период с ") + QString::number(d.dayStart) + QLatin1Char('.')
                    + monthText(d.monthStart) + QStringLiteral(" по ") + QString::number(d.dayEnd) + QLatin1Char('.')
                    + monthText(d.monthEnd) + QStringLiteral(" не будет скопирован, так как в продукте ")
                    + quoted(name.text()) + QStringLiteral(" уже добавлен процент.");
            continue;
        }
        if (!Sql::execute(db,
                QStringLiteral(
                    "INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES (?, ?, ?, ?, ?, ?)"),
                { target, period.days.dayStart, period.days.monthStart, period.days.dayEnd, period.days.monthEnd,
                    period.percent }))
            return false;
        // The new period joins those compared against, so two source periods that overlap each
        // other do not both reach the target; the one with the lower idSEZ wins.
        there.append(period);
        ++copied;
    }
    return true;
}

} // namespace

// Returns a text in two cases, an empty source and a failed count, so the caller can stop on any
// value and show it as it is.
std::optional<QString> BulkCopySourceRefusal(
    Session& session, BulkCopyKind kind, qint64 source, const QString& sourceText)
{
    QString sql;
    QString refusal;
    switch (kind) {
    case BulkCopyKind::Substitutes:
        sql = QStringLiteral("SELECT count(*) AS n FROM replace r JOIN products p ON p.id = r.id_product_replace "
                             "WHERE r.id_product = ?");
        refusal = QStringLiteral("Нет строк для копирования!");
        break;
    case BulkCopyKind::Norms:
        sql = QStringLiteral("SELECT count(*) AS n FROM norms WHERE id_type_eating = ?");
        refusal = QStringLiteral("У выбранного типа довольствующихся ") + quoted(sourceText)
            + QStringLiteral(" нет данных о нормах. Копирование невозможно.");
        break;
    case BulkCopyKind::SeasonalLosses:
        sql = QStringLiteral("SELECT count(*) AS n FROM sezon WHERE id_product = ?");
        refusal = QStringLiteral("У выбранного продукта ") + quoted(sourceText)
            + QStringLiteral(" нет данных о сезонности. Копирование невозможно.");
        break;
    case BulkCopyKind::Outputs:
        // Only types of eaters that have outputs are offered as the source.
        return std::nullopt;
    }
    const auto n = countOf(session, sql, { source });
    if (!n)
        return QStringLiteral("Не удалось прочитать данные для копирования.");
    if (*n == 0)
        return refusal;
    return std::nullopt;
}

// DISTINCT is needed because a type of eaters has one joined row per output. Types with status 0
// are not offered.
ListResult OutputCopySources(Session& session)
{
    return itemsOf(session,
        QStringLiteral("SELECT DISTINCT t.id, t.shname FROM output o JOIN type_eating t ON t.id = o.id_type_eating "
                       "WHERE t.status <> 0 ORDER BY t.id"),
        {});
}

// The source is handed to the list query as its parameter. Substitutes and seasonal losses belong
// to products, norms and outputs to types of eaters, which decides the list used.
ListResult BulkCopyTargets(Session& session, BulkCopyKind kind, qint64 source)
{
    ListArguments arguments;
    arguments.param = source;
    switch (kind) {
    case BulkCopyKind::Substitutes:
    case BulkCopyKind::SeasonalLosses:
        return ListItems(session.db(), ListCode::ListOtherProducts, {}, arguments);
    case BulkCopyKind::Norms:
    case BulkCopyKind::Outputs:
        return ListItems(session.db(), ListCode::ListOtherEaterTypes, {}, arguments);
    }
    return {};
}

// `outputSource` matters for outputs alone, where the same dialog texts serve the choice of the
// source as well as the target.
BulkCopyTexts BulkCopyDialogTexts(BulkCopyKind kind, bool outputSource)
{
    const QString eaterFrame = QStringLiteral("Выберите тип довольствующегося:");
    const QString noEaterType = QStringLiteral("Не был выбран тип довольствующегося. Копирование невозможно.");
    switch (kind) {
    case BulkCopyKind::Substitutes:
    case BulkCopyKind::SeasonalLosses:
        return { QStringLiteral("Выберите продукт, в который копировать..."), QStringLiteral("Выберите продукт:"),
            QStringLiteral("Не был выбран продукт. Копирование невозможно.") };
    case BulkCopyKind::Norms:
        return { QStringLiteral("Выберите тип довольствующегося куда копировать нормы"), eaterFrame, noEaterType };
    case BulkCopyKind::Outputs:
        return { outputSource ? QStringLiteral("Выберите тип из которого копировать")
                              : QStringLiteral("Выберите тип довольствующегося куда копировать выходы"),
            eaterFrame, noEaterType };
    }
    return {};
}

// A default result, with nothing copied and no filter, is returned when there is no database, when
// the user declines and when the copy fails. Whether the failure was reported is not part of the
// result; it is told through the prompt.
BulkCopyResult RunBulkCopy(Session& session, BulkCopyKind kind, qint64 source, qint64 target)
{
    BulkCopyResult result;
    Database* db = session.db();
    if (!db)
        return result;
    // Created before the first query, so that it covers the count below as well as the copy; both
    // failure messages are built through it.
    const Sql::FailureWatch watch(*db);
    // Without a prompt the answer is No, which cancels an output copy over existing rows but lets
    // a norm copy go on in adding mode.
    const auto ask = [&session](const QString& text) {
        return session.prompt
            ? session.prompt->ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::Yes)
            : Prompt::Answer::No;
    };
    bool replace = false;
    // Substitutes and seasonal losses need no question, since their copy functions decide row by
    // row what the target already has.
    if (kind == BulkCopyKind::Outputs || kind == BulkCopyKind::Norms) {
        const bool outputs = kind == BulkCopyKind::Outputs;
        // Counted and asked before the transaction starts, so no transaction stays open while a
        // question waits for its answer.
        const auto there = countOf(session,
            outputs ? QStringLiteral("SELECT count(*) AS n FROM output WHERE id_type_eating = ?")
                    : QStringLiteral("SELECT count(*) AS n FROM norms WHERE id_type_eating = ?"),
            { target });
        if (!there) {
            tell(session, watch.told(CopyFailed), Prompt::Icon::Warning);
            return result;
        }
        if (*there > 0) {
            // The same question box has two meanings. For outputs, No abandons the copy and Yes
            // replaces the rows; for norms, Yes replaces and No still copies, adding the missing
            // products.
            if (outputs) {
                if (ask(QStringLiteral("У выбранного типа довольствующегося, в который будем копировать выходы, данные "
                                       "уже заполнены. Продолжить копирование?"))
                    != Prompt::Answer::Yes)
                    return result;
                replace = true;
            } else {
                replace = ask(QStringLiteral("В выбранном типе довольствующихся уже введены данные о нормах. \"Да\" - "
                                             "заменить данные, \"Нет\" - дозаписать данные."))
                    == Prompt::Answer::Yes;
            }
        }
    }
    QStringList skipped;
    int copied = 0;
    const bool ok = inTransaction(*db, [&] {
        switch (kind) {
        case BulkCopyKind::Substitutes:
            return copySubstitutes(*db, source, target, copied);
        case BulkCopyKind::Outputs:
            return copyOutputs(*db, source, target, replace, copied);
        case BulkCopyKind::Norms:
            return copyNorms(*db, source, target, replace, copied);
        case BulkCopyKind::SeasonalLosses:
            return copySeasons(*db, source, target, skipped, copied);
        }
        // Reached only for a value outside the enumeration; false then rolls back and is reported
        // as a failed copy.
        return false;
    });
    if (!ok) {
        tell(session, watch.told(CopyFailed), Prompt::Icon::Warning);
        return result;
    }
    // Shown after the commit, so a copy that was rolled back does not also list skipped periods.
    for (const QString& text : skipped)
        tell(session, text, Prompt::Icon::Information);
    result.count = copied;
    result.copied = copied > 0;
    switch (kind) {
    case BulkCopyKind::Substitutes:
        // Every substitute was there already: no message is shown, and `copied` stays false.
        if (copied == 0)
            return result;
        tell(session,
            QStringLiteral("Копирование выполнено! Скопировано продуктов-заменителей - ") + QString::number(copied)
                + QLatin1Char('.'),
            Prompt::Icon::Information);
        // The filter entry for substitutes is a product group, so the target's group is looked up
        // and not the target itself.
        result.selectFilter = LookupValue(db, QStringLiteral("SELECT id_product_group FROM products WHERE id = ?"),
            QStringLiteral("id_product_group"), { target })
                                  .id();
        break;
    case BulkCopyKind::Outputs:
        tell(session, QStringLiteral("Копирование выполнено успешно!"), Prompt::Icon::Information);
        break;
    case BulkCopyKind::Norms:
        tell(session, QStringLiteral("Копирование выполнено."), Prompt::Icon::Information);
        // Set even when no norm was added, so the window moves to the target while `copied` is
        // false.
        result.selectFilter = target;
        break;
    case BulkCopyKind::SeasonalLosses:
        // The messages about skipped periods have already told why nothing was written, so no
        // success message follows.
        if (copied == 0)
            return result;
        tell(session, QStringLiteral("Копирование выполнено."), Prompt::Icon::Information);
        result.selectFilter = target;
        break;
    }
    return result;
}

QString RecipeCopyNoLinesText()
{
    return QStringLiteral("На выбранное блюдо нет данных. Копирование невозможно.");
}

QString RecipeCopySameDishText()
{
    return QStringLiteral(
        "Невозможно копировать ингредиенты блюда самого в себя. Выберите другое блюдо куда копировать.");
}

// Callers must tell nullopt from false: the first is a failed read, the second a dish without
// lines.
std::optional<bool> RecipeHasLines(Session& session, qint64 dish)
{
    const auto n
        = countOf(session, QStringLiteral("SELECT count(*) AS n FROM recipes WHERE id_card_recipes = ?"), { dish });
    if (!n)
        return std::nullopt;
    return *n > 0;
}

// Failed and Cycle have already been told to the user when this returns. SameDish and NoLines come
// back without a message; their texts are available from RecipeCopySameDishText and
// RecipeCopyNoLinesText. The source's lines are read and checked completely before the first
// write.
RecipeCopyStatus CopyRecipe(Session& session, qint64 source, qint64 target)
{
    Database* db = session.db();
    if (!db)
        return RecipeCopyStatus::Failed;
    if (source == target)
        return RecipeCopyStatus::SameDish;
    const Sql::FailureWatch watch(*db);
    const auto failed = [&session, &watch] {
        tell(session, watch.told(CopyFailed), Prompt::Icon::Warning);
        return RecipeCopyStatus::Failed;
    };
    // Every column of a line is copied but its key, its dish and its link to a main line.
    const auto shape = Sql::select(*db, QStringLiteral("SELECT * FROM recipes WHERE 0"));
    if (!shape)
        return failed();
    QStringList columns;
    // The query returns no rows, yet its record still names the columns. Taking them from the
    // table means that a column added to recipes later is copied without a change here.
    const QSqlRecord record = shape->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        // Compared in lower case, because SQLite ignores case in column names and the table may
        // spell them differently, as in id_MainCard.
        const QString lower = field.toLower();
        if (lower != QStringLiteral("id") && lower != QStringLiteral("id_card_recipes")
            && lower != QStringLiteral("id_maincard"))
            columns << field;
    }
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << quoted(column);
    // A source line held between reading and writing. `values` follows the order of `columns`; the
    // other fields steer the copy and are not written separately.
    struct Line {
        QVariantList values;
        bool dependent = false; // a comment or a variant line
        bool nested = false;
        qint64 product = 0;
    };
    QList<Line> lines;
    // Reading order: each main line followed by its comment and variant lines (main M, own id I: M.MI).
    const QString read = QStringLiteral("SELECT %1, isComment, isVariant, isCard, id_product FROM recipes "
                                        "WHERE id_card_recipes = ? ORDER BY CASE WHEN COALESCE(id_MainCard, 0) = 0 "
                                        "THEN CAST(id AS REAL) ELSE CAST(id_MainCard || '.' || id_MainCard || id AS "
                                        "REAL) END, id")
                             .arg(quotedColumns.join(QStringLiteral(", ")));
    // The copied columns take positions 0 to n - 1 of each row; isComment, isVariant, isCard and
    // id_product follow at n to n + 3.
    const int n = static_cast<int>(columns.size());
    if (!Sql::forEachRow(*db, read, { source }, [&](const QSqlQuery& q) {
            Line line;
            for (int i = 0; i < n; ++i)
                line.values << q.value(i);
            line.dependent = Sql::toBool(q.value(n)) || Sql::toBool(q.value(n + 1));
            line.nested = Sql::toBool(q.value(n + 2));
            line.product = q.value(n + 3).toLongLong();
            lines.append(line);
        }))
        return failed();
    if (lines.isEmpty())
        return RecipeCopyStatus::NoLines;

    // All lines are checked before anything is written. On a nested line id_product holds the key
    // of a dish, which is why it can be compared with `target`.
    for (const Line& line : lines) {
        // A nested dish that is the target or holds it at any depth would put the target into itself.
        if (line.nested && (line.product == target || NestedInSelf(*db, line.product, target))) {
            const auto name = [db](qint64 dish) {
                return LookupValue(db, QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"),
                    QStringLiteral("cname"), { dish })
                    .text();
            };
            tell(session,
                QStringLiteral("Невозможно копировать рецептуру блюда ") + quoted(name(source))
                    + QStringLiteral(" в блюдо ") + quoted(name(target)) + QStringLiteral(", так как блюдо ")
                    + quoted(name(target)) + QStringLiteral(" оказалось бы вложенным само в себя."),
                Prompt::Icon::Warning);
            return RecipeCopyStatus::Cycle;
        }
    }
    // One placeholder per copied column and two more for the dish and the main line: 3 columns
    // give 5 marks.
    QStringList marks;
    for (int i = 0; i < n + 2; ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO recipes (%1, id_card_recipes, id_MainCard) VALUES (%2)")
                               .arg(quotedColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const bool ok = inTransaction(*db, [&] {
        qint64 lastMain = 0;
        for (const Line& line : lines) {
            QVariantList values = line.values;
            // Appended in the order in which the INSERT names its last two columns,
            // id_card_recipes and then id_MainCard.
            values << target << (line.dependent ? lastMain : 0);
            if (!Sql::execute(*db, insert, values))
                return false;
            // Dependent lines leave the value alone, so several comments or variants in a row
            // share one main line.
            if (!line.dependent)
                lastMain = Sql::lastInsertId(*db);
        }
        return true;
    });
    if (!ok)
        return failed();
    const QString targetName = LookupValue(
        db, QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), QStringLiteral("cname"), { target })
                                   .text();
    // Runs after the commit, so a failure here does not undo the copied lines. It leads to a
    // warning, and the status is still Copied.
    const RecipeChangeResult changed = AfterRecipeChange(session, targetName, target, false);
    if (changed.failed)
        tell(session,
            QStringLiteral("Не удалось пересчитать технологическую карту ") + quoted(targetName) + QLatin1Char('.'),
            Prompt::Icon::Warning);
    return RecipeCopyStatus::Copied;
}
