#include "database/CheckDatabase.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotTotals.h"

#include <QSet>

namespace {

// A menu-requirement is complete when it has its head, at least one link to a day menu and at least
// one line; approved ones (status not 0) are kept whatever they lack.
const QString kComplete = QStringLiteral("SELECT DISTINCT m.IDM FROM menutr AS m, menutm AS m1, menutr_point AS m2 "
                                         "WHERE m.IDM = m1.IDM AND m1.IDM = m2.IDM");
const QString kApproved = QStringLiteral("SELECT IDM FROM menutr WHERE status <> 0");

const QString kDeleteHead = QStringLiteral("DELETE FROM menutr WHERE IDM = ?");
const QString kDeleteLines = QStringLiteral("DELETE FROM menutr_point WHERE IDM = ?");
const QString kDeleteLinks = QStringLiteral("DELETE FROM menutm WHERE IDM = ?");

// Comments are compared without regard to case, Cyrillic included (the dialect's lower).
const QString kRecipeGroup = QStringLiteral(
    "id_card_recipes, id_product, brutto, netto, isComment, isVariant, id_MainCard, lower(comment), isCard");
const QString kPlanMenuGroup = QStringLiteral("id_day, id_eating, id_card_recipes, id_type_meal");

class Repair {
public:
    Repair(Database& db, Prompt& prompt, bool silent)
        : m_db(db)
        , m_prompt(prompt)
        , m_silent(silent)
    {
    }

    // Runs `deletes` for every row of `selection`, each bound to the row's first column; `removed`
    // collects the keys handled.
    void loop(const QString& selection, const QStringList& deletes, QSet<qint64>* removed = nullptr)
    {
        if (m_failed)
            return;
        QVariantList keys;
        if (!Sql::forEachRow(m_db, selection, {}, [&](const QSqlQuery& row) { keys.append(row.value(0)); })) {
            m_failed = true;
            return;
        }
        if (keys.isEmpty())
            return;
        const int count = static_cast<int>(keys.size());
        m_prompt.progress(0, count);
        int ordinal = 1;
        for (const QVariant& key : keys) {
            for (const QString& sql : deletes)
                if (!Sql::execute(m_db, sql, { key })) {
                    m_failed = true;
                    return;
                }
            if (removed)
                removed->insert(key.toLongLong());
            status(QStringLiteral("Выполняется устранение ошибок в базе данных...") + QString::number(m_running));
            m_prompt.progress(ordinal, count);
            ++ordinal;
            ++m_running;
        }
    }

    void status(const QString& text)
    {
        if (!m_silent)
            m_prompt.status(text);
    }

    qint64 count(const QString& sql)
    {
        const LookupResult value = LookupValue(&m_db, sql, QStringLiteral("d"));
        if (value.failed())
            m_failed = true;
        return value.id(0);
    }

    void run(const QString& sql)
    {
        if (!m_failed && !Sql::execute(m_db, sql))
            m_failed = true;
    }

    bool failed() const { return m_failed; }

private:
    Database& m_db;
    Prompt& m_prompt;
    bool m_silent;
    int m_running = 1;
    bool m_failed = false;
};

// Every row of a group of identical rows but the one with the lowest id, for groups of more than
// `largerThan` rows.
QString duplicates(const QString& table, const QString& group, int largerThan)
{
    return QStringLiteral("SELECT id FROM (SELECT id, row_number() OVER (PARTITION BY %2 ORDER BY id) AS k, "
                          "count(*) OVER (PARTITION BY %2) AS n FROM %1) WHERE k > 1 AND n > %3 ORDER BY id")
        .arg(table, group)
        .arg(largerThan);
}

} // namespace

bool CheckDatabase(Database& db, Prompt& prompt, bool silent, bool skipDuplicates, CheckFindings* found)
{
    QSet<qint64> links;
    QSet<qint64> menuRequirements;
    QSet<qint64> recipeLines;
    QSet<qint64> planMenuEntries;
    Repair repair(db, prompt, silent);
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    repair.status(QStringLiteral("Выполняется проверка базы данных..."));

    // A file never stamped by an open is not touched in its menu-requirements.
    const LookupResult stamp
        = LookupValue(&db, QStringLiteral("SELECT appMajor FROM INF ORDER BY rowid"), QStringLiteral("appMajor"));
    if (stamp.failed())
        return false;
    if (!stamp.isNull()) {
        const bool anyRows = repair.count(QStringLiteral("SELECT count(IDTM) AS d FROM menutm")) > 0
            || repair.count(QStringLiteral("SELECT count(IDM) AS d FROM menutr")) > 0
            || repair.count(QStringLiteral("SELECT count(IDMP) AS d FROM menutr_point")) > 0;
        if (anyRows) {
            // A link to a day menu that no longer exists goes alone; what it leaves incomplete goes
            // with the loops below.
            repair.loop(QStringLiteral("SELECT menutm.IDTM FROM menutm LEFT JOIN day_menu ON menutm.ID_day_menu = "
                                       "day_menu.id WHERE day_menu.id IS NULL ORDER BY menutm.IDTM"),
                { QStringLiteral("DELETE FROM menutm WHERE IDTM = ?") }, &links);
            const QString incomplete = QStringLiteral("SELECT IDM FROM %1 WHERE IDM NOT IN (") + kComplete
                + QStringLiteral(") AND IDM NOT IN (") + kApproved + QStringLiteral(") ORDER BY %2");
            repair.loop(incomplete.arg(QStringLiteral("menutr"), QStringLiteral("IDM")),
                { kDeleteLines, kDeleteLinks, kDeleteHead }, &menuRequirements);
            repair.loop(incomplete.arg(QStringLiteral("menutm"), QStringLiteral("IDTM")),
                { kDeleteHead, kDeleteLines, kDeleteLinks }, &menuRequirements);
            repair.loop(incomplete.arg(QStringLiteral("menutr_point"), QStringLiteral("IDMP")),
                { kDeleteHead, kDeleteLines, kDeleteLinks }, &menuRequirements);
        }
        for (const char* table : { "menutr1", "menutm1", "menutr_point1" })
            repair.run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // Recipe lines repeated up to five times may be meant; larger groups are left with one line.
    if (!skipDuplicates)
        repair.loop(duplicates(QStringLiteral("recipes"), kRecipeGroup, 5),
            { QStringLiteral("DELETE FROM recipes WHERE id = ?") }, &recipeLines);
    repair.loop(duplicates(QStringLiteral("plan_menu"), kPlanMenuGroup, 1),
        { QStringLiteral("DELETE FROM plan_menu WHERE id = ?") }, &planMenuEntries);
    // The lot totals the triggers keep are computed afresh from the lines, whatever a past writer
    // (or a copy of the file made without the triggers) left in them.
    if (!repair.failed() && !LotTotals::rebuild(db))
        return false;
    // A repair that stopped half-way is rolled back by the guard: nothing is half-done.
    if (repair.failed() || !guard.commit())
        return false;
    if (found) {
        found->danglingLinks = int(links.size());
        found->brokenMenuRequirements = int(menuRequirements.size());
        found->duplicateRecipeLines = int(recipeLines.size());
        found->duplicatePlanMenuEntries = int(planMenuEntries.size());
    }
    return true;
}

bool CheckDatabase(Session& session, bool silent, bool skipDuplicates, CheckFindings* found)
{
    if (!session.databaseLife.DatabaseCheckPending || !session.db() || !session.prompt)
        return true;
    return CheckDatabase(*session.db(), *session.prompt, silent, skipDuplicates, found);
}

QString CheckFindingsText(const CheckFindings& found)
{
    if (!found.any())
        return QStringLiteral("Проверка базы данных завершена: ошибок не найдено.");
    QStringList parts;
    const auto add = [&parts](int n, const char* what) {
        if (n > 0)
            parts << QString::fromUtf8(what) + QStringLiteral(" — ") + QString::number(n);
    };
    add(found.brokenMenuRequirements, "неполных меню-требований");
    add(found.danglingLinks, "ссылок на удаленные меню на день");
    add(found.duplicateRecipeLines, "повторяющихся строк рецептур");
    add(found.duplicatePlanMenuEntries, "повторяющихся строк плана-меню");
    return QStringLiteral("Проверка базы данных завершена. Удалено: ") + parts.join(QStringLiteral(", "))
        + QLatin1Char('.');
}
