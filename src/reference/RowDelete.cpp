/*
 * Deletes the selected rows of a reference book, each in a transaction of its own, and refuses
 * rows that are still in use. DeleteSelectedRows() builds a DeletePass, whose run() asks for
 * confirmation and hands each row to runRule(). There baseRow() holds back protected rows, then a
 * rule function from ownRules() or an entry of SimpleRules takes over. The rules check uses
 * through used() or firstUse() and send their statements to deleteStep(). The Outcome of a row
 * tells the loop whether to go on. Dishes whose recipes changed are collected in the pass and
 * recalculated by afterPass() after the loop.
 */
#include "reference/RowDelete.h"

#include "common/Prompt.h"
#include "nutrition/CardRecalculation.h"
#include "reference/ReferenceLayout.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

#include <QLoggingCategory>
#include <QSet>
#include <initializer_list>
#include <optional>

Q_LOGGING_CATEGORY(lcDelete, "edokron.reference.delete")

namespace {

using W = WindowState;

// Deleted and Skipped both let run() go on to the next row. StopPass leaves the loop but still
// leads to the recalculation and the closing status text, while EndCommand returns at once without
// either.
enum class Outcome { Deleted, Skipped, StopPass, EndCommand };

// params holds one value for each question mark of sql, in the order of the text.
struct Step {
    QString sql;
    QVariantList params;
};

// A check that refuses the row while rows of another table use it: a count query with the row id
// as its one parameter, and the refusal with %1 standing for the row's name in quotation marks.
struct UseCheck {
    // The count has to be named n, because count() reads the result by that column name.
    const char16_t* sql;
    const char16_t* refusal;
};

// The rule of a book whose rows are refused while used and otherwise deleted with the listed statements
// (each with the row id as its one parameter), in one transaction.
struct SimpleRule {
    // simpleRule() returns the first entry with a matching code, so a second entry for the same
    // code would have no effect.
    W code;
    // Counted from 1, as Row::column() does. The entries with 0 have no checks, so no refusal
    // needs a name, and the failure messages leave it out.
    int nameColumn;
    // The arrays behind these lists live as long as the table because the struct is an aggregate
    // filled with braces. With a constructor that copies the lists they would dangle once the
    // initialisation is over.
    std::initializer_list<UseCheck> checks;
    // Run in the order listed, with dependent rows before the row they belong to: for a vitamin,
    // card_vitamin and fnorms_vit are emptied before the row in vitamin goes. Each statement may
    // hold just one question mark, since byId() passes one id.
    std::initializer_list<const char16_t*> deletes;
};

// clang-format off
const SimpleRule SimpleRules[] = {
    { W::DishCategories, 1,
      { { u"SELECT count(*) AS n FROM card_recipes WHERE id_type_meal = ?",
          u"Невозможно удалить категорию блюд %1, так как она используется в справочнике технологических карт." } },
      { u"DELETE FROM type_meal WHERE id = ?" } },
    { W::CulinaryKinds, 1,
      { { u"SELECT count(*) AS n FROM card_recipes WHERE id_type_culinary = ?",
          u"Невозможно удалить вид кулинарной обработки %1, так как он используется в справочнике технологических "
          u"карт." } },
      { u"DELETE FROM type_culinary WHERE id = ?" } },
    { W::Meals, 1,
      { { u"SELECT count(*) AS n FROM plan_menu WHERE id_eating = ?",
          u"Невозможно удалить прием пищи %1, так как он используется в плане-меню. Сначала удалите все записи в "
          u"плане-меню для этого приема пищи." },
        { u"SELECT count(*) AS n FROM day_menu_point WHERE id_eating = ?",
          u"Невозможно удалить прием пищи %1, так как он используется в дневном меню. Сначала удалите записи в меню "
          u"на день для этого приема пищи." },
        { u"SELECT count(*) AS n FROM rasps_call WHERE id_eating = ?",
          u"Невозможно удалить прием пищи %1, так как он используется в справочнике \"Распределение пищевых веществ и "
          u"энергии\". Сначала удалите записи в справочнике для этого приема пищи." },
        { u"SELECT count(*) AS n FROM sobblud WHERE id_eating = ?",
          u"Невозможно удалить прием пищи %1, так как он используется в справочнике \"Суммарные объемы блюд\". "
          u"Сначала удалите записи в справочнике для этого приема пищи." } },
      { u"DELETE FROM eating WHERE id = ?" } },
    { W::ProductGroups, 1,
      { { u"SELECT count(*) AS n FROM products WHERE id_product_group = ?",
          u"Невозможно удалить группу продуктов %1, так как она используется в справочнике продуктов." } },
      { u"DELETE FROM product_group WHERE id = ?" } },
    { W::Vitamins, 1,
      { { u"SELECT count(*) AS n FROM vitamin_quantity WHERE id_vitamin = ?",
          u"Невозможно удалить витамин/минерал %1, так как он используется в справочнике \"Содержание витаминов\"." },
        { u"SELECT count(*) AS n FROM vitamin_report WHERE id_vitamin = ?",
          u"Невозможно удалить витамин/минерал %1, так как он используется в журнале витаминизации. Сначала удалите "
          u"все записи из журнала витаминизации для данного витамина." } },
      // The vitamin's values computed for dishes and its physiological norms go with it.
      { u"DELETE FROM card_vitamin WHERE id_vitamin = ?", u"DELETE FROM fnorms_vit WHERE id_vitamin = ?",
        u"DELETE FROM vitamin WHERE id = ?" } },
    { W::VitaminContents, 0, {}, { u"DELETE FROM vitamin_quantity WHERE id = ?" } },
    { W::Substitutions, 0, {}, { u"DELETE FROM replace WHERE id = ?" } },
    { W::VitaminJournal, 0, {}, { u"DELETE FROM vitamin_report WHERE id = ?" } },
    { W::Suppliers, 1,
      { { u"SELECT count(*) AS n FROM orders WHERE id_supplier = ?",
          u"Невозможно удалить поставщика %1, так как у него имеются заказы. Сначала удалите все записи в таблице "
          u"\"Заказы\" для данного поставщика." },
        { u"SELECT count(*) AS n FROM receipt WHERE id_supplier = ?",
          u"Невозможно удалить поставщика %1, так как от него имеются поставки. Сначала удалите все записи в таблице "
          u"\"Поступления\" для данного поставщика." } },
      { u"DELETE FROM supplier WHERE id = ?" } },
    { W::Units, 1,
      { { u"SELECT count(*) AS n FROM products WHERE id_ed_izmer = ?",
          u"Невозможно удалить единицу измерения %1, так как она используется в справочнике продуктов." },
        { u"SELECT count(*) AS n FROM storage WHERE id_ed_izmer = ?",
          u"Невозможно удалить единицу измерения %1, так как она используется на складе." } },
      { u"DELETE FROM ed_izmer WHERE id = ?" } },
    { W::PlannedDays, 1,
      { { u"SELECT count(*) AS n FROM plan_menu WHERE id_day = ?",
          u"Невозможно удалить плановый день %1, так как для него составлено плановое меню." } },
      { u"DELETE FROM days WHERE id = ?" } },
    { W::MenuTypes, 1,
      { { u"SELECT count(*) AS n FROM days WHERE id_type_menu = ?",
          u"Невозможно удалить тип меню %1, так как для него введены плановые дни." },
        { u"SELECT count(*) AS n FROM day_menu WHERE id_type_menu = ?",
          u"Невозможно удалить тип меню %1, так как для него составлено меню на день." },
        { u"SELECT count(*) AS n FROM type_eating WHERE id_type_menu = ?",
          u"Невозможно удалить тип меню %1, так как для него определен(ы) тип(ы) довольствующихся." },
        { u"SELECT count(*) AS n FROM complect WHERE id_type_menu = ?",
          u"Невозможно удалить тип меню %1, так как для него определен(ы) блюда." } },
      { u"DELETE FROM type_menu WHERE id = ?" } },
    { W::Stores, 1,
      { { u"SELECT count(*) AS n FROM storage WHERE IDSS = ?",
          u"Невозможно удалить склад %1, так как он используется в документах прихода. Сначала удалите строки из "
          u"документов." },
        { u"SELECT count(*) AS n FROM order_point WHERE IDSS = ?",
          u"Невозможно удалить склад %1, так как он используется в документах заказа. Сначала удалите строки из "
          u"документов." } },
      { u"DELETE FROM storages WHERE IDSS = ?" } },
    { W::PhysiologicalNorms, 0, {},
      { u"DELETE FROM fnorms_vit WHERE idf = ?", u"DELETE FROM fnorms WHERE idf = ?" } },
    { W::Currencies, 1, {}, { u"DELETE FROM valuta WHERE IDVAL = ?" } },
    { W::FixedPlannedCosts, 0, {}, { u"DELETE FROM PLSTOIM WHERE IDPLS = ?" } },
    { W::RecipeCollections, 1,
      { { u"SELECT count(*) AS n FROM card_recipes WHERE id_receptur = ?",
          u"Невозможно удалить сборник %1, так как он используется в справочнике технологических карт." } },
      { u"DELETE FROM receptur WHERE ID = ?" } },
    { W::DishVolumes, 0, {}, { u"DELETE FROM sobblud WHERE IDso = ?" } },
    { W::SeasonalLosses, 0, {}, { u"DELETE FROM sezon WHERE IDsez = ?" } },
    { W::NutrientDistributionShares, 0, {}, { u"DELETE FROM rasps_call WHERE IDrc = ?" } },
    { W::FatKinds, 1,
      { { u"SELECT count(*) AS n FROM uchzhir WHERE id_zhir = ?",
          u"Невозможно удалить вид фритюрного жира%1, так как он указан в учете использованных жиров." } },
      { u"DELETE FROM vidzhir WHERE idzhir = ?" } },
    { W::FryingKinds, 1,
      { { u"SELECT count(*) AS n FROM uchzhir WHERE id_zhar = ?",
          u"Невозможно удалить тип жарочного оборудования%1, так как он указан в учете использованных жиров." } },
      { u"DELETE FROM tipzhar WHERE idzhar = ?" } },
    { W::Rooms, 1,
      { { u"SELECT count(*) AS n FROM ROOM_JUR WHERE idRoom = ?",
          u"Невозможно удалить помещение %1, так как оно используется в перечне тех. оборудования." } },
      { u"DELETE FROM ROOM WHERE idRoom = ?" } },
    { W::RoomEquipment, 0, {}, { u"DELETE FROM ROOM_JUR WHERE IDRJ = ?" } },
    { W::Equipment, 1,
      { { u"SELECT count(*) AS n FROM ROOM_JUR WHERE idObor = ?",
          u"Невозможно удалить оборудование %1, так как оно используется в перечне тех. оборудования." } },
      { u"DELETE FROM OBORUDOV WHERE idObor = ?" } },
    { FryingFatScheme, 0, {}, { u"DELETE FROM uchzhir WHERE IDuchzh = ?" } },
    { W::Departments, 1,
      { { u"SELECT count(*) AS n FROM quantity_eating WHERE ido = ?",
          u"Невозможно удалить отделение %1, так как оно используется в меню на день." } },
      { u"DELETE FROM OTDELENIA WHERE IDO = ?" } },
};
// clang-format on

// A store document deleted with its lines after a question, unless it is posted or its lots moved.
struct DocumentRule {
    // The code must also stand in ownRules() with DeletePass::document, because runRule() gets to
    // this table only through that function.
    W code;
    // document() puts the table and column names into the SQL text with arg(), since a name cannot
    // be bound as a parameter. They must therefore stay constants of this table and not come from
    // input.
    const char16_t* header;
    const char16_t* lines;
    // The column of the lines table that holds the document's id; the lines are both counted and
    // deleted by it.
    const char16_t* linesField;
    // Counted from 1 like the name column of the simple rules. The cell gives the number shown in
    // the refusals, in the question and in the failure message.
    int numberColumn;
    // An approved document has moved stock: it is made a draft before it goes.
    bool refuseApproved;
    // A document whose status cannot be read counts as approved.
    bool missingIsApproved;
    // Run after the approval check and before the question, so the user is not asked about a
    // document that cannot go.
    std::initializer_list<UseCheck> checks;
    // Statements after the document's own, with the row id.
    std::initializer_list<const char16_t*> after;
};

// clang-format off
const DocumentRule DocumentRules[] = {
    { W::Expenses, u"expence_docum", u"expense", u"id_expence_docum", 3, true, true, {},
      // Every menu-requirement issued through the document forgets it, so none names a missing document.
      { u"UPDATE menutr SET id_ex = 0 WHERE id_ex = ?" } },
    { W::Receipts, u"receipt", u"storage", u"id_receipt", 3, true, false,
      { { u"SELECT count(*) AS n FROM storage s WHERE s.id_receipt = ? AND ("
          u"EXISTS (SELECT 1 FROM expense e WHERE e.id_storage = s.id) "
          u"OR EXISTS (SELECT 1 FROM spisanie_point w WHERE w.id_storage = s.id) "
          u"OR EXISTS (SELECT 1 FROM return_point r WHERE r.id_storage = s.id))",
          u"Невозможно удалить документ №%1, так как по его партиям есть расход, списание или возврат. Сначала "
          u"удалите строки из документов." } },
      {} },
    { W::WriteOffs, u"spisanie", u"spisanie_point", u"id_spisanie", 3, true, false, {}, {} },
    { W::Orders, u"orders", u"order_point", u"id_orders", 4, false, false, {}, {} },
};
// clang-format on

const SimpleRule* simpleRule(W code)
{
    for (const SimpleRule& rule : SimpleRules)
        if (rule.code == code)
            return &rule;
    // Null means the table has no rule: runRule() then skips the row and HasDeleteRules() answers
    // false.
    return nullptr;
}

// Quotation marks inside the text are left as they are, so the result suits messages and must not
// be used to build SQL.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// norm() knows a group's summary row only by this exact text in the first cell. If the list shows
// another wording, summary rows are taken for single norms.
const QString NormsGroupSummary = QStringLiteral("Норма по группе продуктов, г");
// Shared by document() and lot(), since a lot of a posted receipt is refused in the same words as
// the receipt itself.
const QString ApprovedDocument = QStringLiteral(
    "Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, только потом выполните "
    "операцию заново.");

// The state of one delete command. An object serves one run(): the counters, the answered norms
// question and the dishes to recalculate build up over the pass and are not reset. The row name
// alone is cleared before each row.
class DeletePass {
public:
    // The database pointer is dereferenced here, so the caller has to check it first, as
    // DeleteSelectedRows() does. Session and request are held by reference and must outlive the
    // pass.
    DeletePass(Session& session, const DeleteRequest& request)
        : m_session(session)
        , m_db(*session.db())
        , m_request(request)
        , m_code(request.code)
        , m_remaining(static_cast<int>(request.selected.size()))
    {
    }

    struct Row {
        // Index into the rows of the request. norm() needs it to look at the rows above for the
        // name of the group.
        int position = 0;
        // 0 marks a list row without a record of its own. run() passes over such rows in the
        // outputs book, and recipeLine() refuses them.
        qint64 id = 0;
        // The list may be shorter than a rule expects: value() then yields an empty string instead
        // of reading past the end.
        QStringList cells;
        // Column k as the rules count them, 1 being the first visible one.
        QString column(int k) const { return k > 0 ? cells.value(k - 1) : QString(); }
    };

    DeleteResult run();

    using Rule = Outcome (DeletePass::*)(const Row&);
    // The codes whose rules are written out as functions rather than in the table.
    static const QList<std::pair<W, Rule>>& ownRules();

private:
    bool confirm();
    Outcome runRule(const Row& row);
    Outcome simple(const SimpleRule& rule, const Row& row);
    // nullopt lets the row go on to its rule; an outcome means that the row was refused here and
    // has to be returned by the caller.
    std::optional<Outcome> baseRow(const Row& row);
    Outcome dish(const Row& row);
    Outcome eaterType(const Row& row);
    Outcome recipeLine(const Row& row);
    Outcome output(const Row& row);
    Outcome norm(const Row& row);
    Outcome dayMenu(const Row& row);
    Outcome product(const Row& row);
    Outcome lot(const Row& row);
    Outcome document(const Row& row);
    Outcome user(const Row& row);
    Outcome menuRequirement(const Row& row);
    void afterPass();

    // The refusal of a row: with more selected rows to come it asks whether to go on with them.
    Outcome refuse(const QString& text);
    // A row question declined: the row is skipped.
    Outcome declined()
    {
        --m_remaining;
        return Outcome::Skipped;
    }
    Prompt::Answer ask(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon, Prompt::Answer defaultAnswer);
    // The count of a check; nullopt when it cannot be read.
    std::optional<qint64> count(const QString& sql, const QVariantList& params);
    // Refuses the row when the count is above 0, or when it cannot be read; nullopt lets the row go on.
    std::optional<Outcome> used(const QString& sql, const QVariantList& params, const QString& refusal);
    // The checks in order, each with the row id and the name for its %1; the first use refuses.
    std::optional<Outcome> firstUse(std::initializer_list<UseCheck> checks, qint64 id, const QString& name);
    Outcome checkFailed();
    // Runs the statements in one transaction; a failure rolls every one of them back and is reported.
    Outcome deleteStep(const QList<Step>& steps);
    static QList<Step> byId(std::initializer_list<const char16_t*> statements, qint64 id);

    Session& m_session;
    Database& m_db;
    // Only a reference, so the lists of rows and selected positions must not change while the pass
    // runs.
    const DeleteRequest& m_request;
    W m_code;
    int m_remaining = 0;
    // Counts list rows and not database records: a product deleted with its norms and vitamin
    // contents adds 1. output() also reads it to tell whether its warning still has to be shown.
    int m_deleted = 0;
    QString m_rowName; // the name the failure messages of the current row give
    // Set when the norms question is answered with Yes; that answer then covers the remaining rows
    // of the pass.
    bool m_normsAsked = false;
    // The dish whose recipe lines were deleted (recipes book).
    QString m_recipeDishName;
    // Stays 0 until recipeLine() has found the dish of a line, and afterPass() recalculates no
    // recipe while it is 0.
    qint64 m_recipeDish = 0;
    // Dishes that held a deleted dish as a nested dish: their values change with it.
    QList<std::pair<qint64, QString>> m_holders;
};

const QList<std::pair<W, DeletePass::Rule>>& DeletePass::ownRules()
{
    // Built once, on the first call. runRule() searches it before SimpleRules, so a code listed
    // here does not reach that table. HasDeleteRules() reads the same list, so one new entry makes
    // a rule known to both.
    static const QList<std::pair<W, Rule>> rules = {
        { W::Dishes, &DeletePass::dish },
        { W::TechCards, &DeletePass::dish },
        { W::EaterTypes, &DeletePass::eaterType },
        { W::Recipes, &DeletePass::recipeLine },
        { W::Outputs, &DeletePass::output },
        { W::Norms, &DeletePass::norm },
        { W::DayMenus, &DeletePass::dayMenu },
        { W::Products, &DeletePass::product },
        { W::StockLots, &DeletePass::lot },
        { W::Expenses, &DeletePass::document },
        { W::Receipts, &DeletePass::document },
        { W::WriteOffs, &DeletePass::document },
        { W::Orders, &DeletePass::document },
        { W::Users, &DeletePass::user },
        { W::MenuRequirements, &DeletePass::menuRequirement },
    };
    return rules;
}

// Every question of the pass goes on only when the answer is exactly Yes or Ok. A caller has to
// compare with that value and treat all other answers, Cancel included, as a refusal.
Prompt::Answer DeletePass::ask(
    const QString& text, Prompt::Buttons buttons, Prompt::Icon icon, Prompt::Answer defaultAnswer)
{
    // With no prompt nobody can agree, so an agreeing default is replaced by Cancel and other
    // defaults are returned as they are. output(), for example, asks with the default Yes: it gets
    // Cancel, which is not Yes, and deletes nothing.
    if (!m_session.prompt)
        return defaultAnswer == Prompt::Answer::Ok || defaultAnswer == Prompt::Answer::Yes ? Prompt::Answer::Cancel
                                                                                           : defaultAnswer;
    return m_session.prompt->ask(text, buttons, icon, {}, defaultAnswer);
}

// The result is meant to be returned by the rule as its own outcome. It is Skipped or StopPass,
// depending on the user's answer, so a caller must not replace it with a fixed value.
Outcome DeletePass::refuse(const QString& text)
{
    if (m_remaining > 1) {
        // Any answer but Yes ends the pass. Rows deleted before this one stay deleted, because
        // each had its own transaction.
        if (ask(text + QStringLiteral("\n\nУдалить остальные выделенные строки?"), Prompt::Buttons::YesNo,
                Prompt::Icon::Warning, Prompt::Answer::No)
            != Prompt::Answer::Yes)
            return Outcome::StopPass;
    } else if (m_session.prompt) {
        m_session.prompt->message(text, Prompt::Icon::Warning);
    }
    --m_remaining;
    return Outcome::Skipped;
}

// Reads the column n of the first result, so each query passed in has to name its count n, also
// when it adds up several counts as in lot().
std::optional<qint64> DeletePass::count(const QString& sql, const QVariantList& params)
{
    const LookupResult n = LookupValue(&m_db, sql, QStringLiteral("n"), params);
    // A failed read is kept apart from a count of 0. The rules answer it with checkFailed(), since
    // taking it for 0 would delete a row whose uses are unknown.
    if (n.failed())
        return std::nullopt;
    return static_cast<qint64>(n.number());
}

Outcome DeletePass::checkFailed()
{
    // A check that cannot be read lets nothing through: the row may well be in use.
    QString text = QStringLiteral("Невозможно удалить строку");
    // A rule that sets no row name, as for norms and menu-requirements, gets the sentence without
    // one instead of an empty pair of quotation marks.
    if (!m_rowName.isEmpty())
        text += QLatin1Char(' ') + quoted(m_rowName);
    return refuse(text + QStringLiteral(", так как не удалось проверить, где она используется."));
}

// A count of 3 gives the refusal, a count of 0 gives nullopt, and an unreadable count gives the
// refusal of checkFailed(). The caller returns whatever outcome comes back, because it may also
// stop the whole pass.
std::optional<Outcome> DeletePass::used(const QString& sql, const QVariantList& params, const QString& refusal)
{
    const auto n = count(sql, params);
    if (!n)
        return checkFailed();
    if (*n > 0)
        return refuse(refusal);
    return std::nullopt;
}

// One refusal is shown per row, so the order of the checks decides which use the user hears about
// first. An empty list lets the row through.
std::optional<Outcome> DeletePass::firstUse(std::initializer_list<UseCheck> checks, qint64 id, const QString& name)
{
    for (const UseCheck& check : checks)
        if (auto refused
            = used(QString::fromUtf16(check.sql), { id }, QString::fromUtf16(check.refusal).arg(quoted(name))))
            return refused;
    return std::nullopt;
}

// Gives each statement the same single id. A delete that has to match the id in two columns is
// therefore split in two, as product() does for the table replace.
QList<Step> DeletePass::byId(std::initializer_list<const char16_t*> statements, qint64 id)
{
    QList<Step> steps;
    for (const char16_t* sql : statements)
        steps.append({ QString::fromUtf16(sql), { id } });
    return steps;
}

// Statements run in the order given, so a rule must list those that look up other rows in a
// subquery before the ones that delete these rows. An Outcome::Deleted comes only after a
// successful commit.
Outcome DeletePass::deleteStep(const QList<Step>& steps)
{
    // Created before the transaction, so that its life covers the start, the statements and the
    // commit; told() is asked for the message text further down.
    const Sql::FailureWatch watch(m_db);
    bool ok = false;
    {
        // The inner block ends the guard's life before the failure is reported. Without it the
        // guard would still exist while refuse() waits for the user's answer.
        TransactionGuard guard(m_db);
        // When no transaction could be started, ok is false from the outset and the loop runs no
        // statement, so nothing is changed outside a transaction.
        ok = guard.active();
        for (const Step& step : steps) {
            if (!ok)
                break;
            ok = Sql::execute(m_db, step.sql, step.params);
        }
        // The commit can fail as well; then the row is not counted and is reported like a row
        // whose statement failed.
        if (ok)
            ok = guard.commit();
    }
    if (ok) {
        ++m_deleted;
        return Outcome::Deleted;
    }
    // The log gets the number of the window state and not the name of the row, which appears only
    // in the message to the user.
    qCWarning(lcDelete, "delete of a row of %d failed and was rolled back", stateNumber(m_code));
    QString text = QStringLiteral("Не удалось удалить строку");
    if (!m_rowName.isEmpty())
        text += QLatin1Char(' ') + quoted(m_rowName);
    // A failed delete is treated like a refused row, so with more rows selected the user decides
    // whether the pass goes on.
    return refuse(watch.told(text + QStringLiteral(". Данные не изменены.")));
}

// Asks once for the whole selection, before any row is looked at. The rules may ask further
// questions about single rows.
bool DeletePass::confirm()
{
    // norm() puts its own question, which names the group or the product, so a general one here
    // would make the user confirm twice.
    if (m_code == W::Norms)
        return true;
    const bool several = m_request.selected.size() >= 2;
    QString ending;
    if (m_code == W::DayMenus)
        ending = several ? QStringLiteral("ые меню?") : QStringLiteral("ое меню?");
    else if (m_code == W::Dishes)
        ending = several ? QStringLiteral("ые блюда?") : QStringLiteral("ое блюдо?");
    else
        ending = several ? QStringLiteral("ые строки?") : QStringLiteral("ую строку?");
    // The stem and the ending make one sentence: two selected day menus give "Удалить выделенные
    // меню?", and a single row of most other books gives "Удалить выделенную строку?".
    return ask(QStringLiteral("Удалить выделенн") + ending, Prompt::Buttons::YesNo, Prompt::Icon::Warning,
               Prompt::Answer::No)
        == Prompt::Answer::Yes;
}

// Goes through the selection in its given order. Each row is finished, with its checks, questions
// and transaction, before the next begins, so a later row's checks already see what the earlier
// ones deleted.
DeleteResult DeletePass::run()
{
    DeleteResult result;
    // Returns before any question or status text, with the result still at its defaults.
    if (m_code == W::DishDiets || m_request.rows.isEmpty())
        return result;
    // In these two books a selected list row can lack a record of its own. When that holds for the
    // whole selection the user is told so, instead of confirming a deletion that could not happen.
    if (m_code == W::Recipes || m_code == W::Outputs) {
        bool any = false;
        for (int position : m_request.selected)
            any = any || m_request.rows.value(position).id != 0;
        if (!any) {
            if (m_session.prompt)
                m_session.prompt->message(QStringLiteral("Нет строк для удаления."), Prompt::Icon::Information);
            return result;
        }
    }
    if (!confirm())
        return result;
    if (m_session.prompt)
        m_session.prompt->status(m_code == W::DayMenus ? QStringLiteral("Идет удаление меню...")
                : m_code == W::Dishes                  ? QStringLiteral("Идет удаление блюд...")
                                                       : QStringLiteral("Идет удаление строк..."));
    for (int position : m_request.selected) {
        // A position outside the list is passed over, so that the indexed access below stays
        // within its bounds.
        if (position < 0 || position >= m_request.rows.size())
            continue;
        const Row row { position, m_request.rows[position].id, m_request.rows[position].cells };
        // Stands before the first position is recorded, so a row without a record is not reported
        // as the place where the deletion began.
        if (m_code == W::Outputs && row.id == 0)
            continue;
        // Records the first row handed to a rule, whether or not it is then deleted. It follows
        // the order of the selection and need not be the smallest position.
        if (result.firstPosition < 0)
            result.firstPosition = position;
        const Outcome outcome = runRule(row);
        // Only output() and norm() end the command, when their question is declined. Both do so
        // before any row was deleted, so no recalculation is lost by returning here.
        if (outcome == Outcome::EndCommand) {
            result.deleted = m_deleted;
            return result;
        }
        if (outcome == Outcome::StopPass)
            break;
    }
    // Also set when the pass was stopped early or deleted nothing. It stays unset when the
    // confirmation or a rule ended the command.
    result.passRan = true;
    result.deleted = m_deleted;
    if (m_deleted > 0)
        afterPass();
    if (m_session.prompt)
        m_session.prompt->status(
            (m_code == W::DayMenus ? QStringLiteral("Удалено меню: ") : QStringLiteral("Удалено строк: "))
            + QString::number(m_deleted));
    return result;
}

// Runs after the loop, so that each dish is recalculated from the recipes as the whole pass left
// them and not once for each deleted row.
void DeletePass::afterPass()
{
    // A failed recalculation is only reported: the deletions were committed long before and stay
    // in place.
    const auto recalculate = [this](qint64 dish, const QString& name, bool flag) {
        const RecipeChangeResult changed = AfterRecipeChange(m_session, name, dish, flag);
        if (changed.failed && m_session.prompt)
            m_session.prompt->message(
                QStringLiteral("Не удалось пересчитать технологическую карту ") + quoted(name) + QLatin1Char('.'),
                Prompt::Icon::Warning);
    };
    if (m_code == W::Recipes && m_recipeDish != 0)
        recalculate(m_recipeDish, m_recipeDishName, true);
    // If dishes A and B are both deleted and both were nested in dish C, C stands in the list
    // twice. The set makes sure that it is recalculated once.
    QSet<qint64> done;
    for (const auto& [dish, name] : m_holders) {
        if (done.contains(dish))
            continue;
        done.insert(dish);
        // A holder deleted later in the same pass has nothing left to recalculate.
        const auto exists = count(QStringLiteral("SELECT count(*) AS n FROM card_recipes WHERE id = ?"), { dish });
        if (exists && *exists > 0)
            recalculate(dish, name, false);
    }
}

// Protected rows come first, then the written-out rules, then the table. The order matters for
// books such as units, where a base row must be stopped before its table rule could delete it.
Outcome DeletePass::runRule(const Row& row)
{
    // Cleared here so that a failure message cannot carry the name of the previous row when the
    // current rule sets none.
    m_rowName.clear();
    if (const auto base = baseRow(row))
        return *base;
    for (const auto& [code, rule] : ownRules())
        if (code == m_code)
            return (this->*rule)(row);
    if (const SimpleRule* rule = simpleRule(m_code))
        return simple(*rule, row);
    // A code without rules deletes nothing.
    return Outcome::Skipped;
}

// Rows that are never deleted: the base units, currency, department, vitamins and processing kind.
std::optional<Outcome> DeletePass::baseRow(const Row& row)
{
    const QString name = quoted(row.column(1));
    switch (m_code) {
    case W::CulinaryKinds:
        // This row is known by its name, compared in lower case, so that "Без обработки" matches
        // too. The other base rows are known by their ids.
        if (row.column(1).toLower() == QStringLiteral("без обработки"))
            return refuse(QStringLiteral("Невозможно удалить вид кулинарной обработки ") + name
                + QStringLiteral(", так как он "
                                 "является "
                                 "базовым."));
        break;
    case W::Vitamins:
        // The ids 1 to 5 are refused here; a vitamin with id 6 goes on to the checks of its table
        // rule.
        if (row.id >= 1 && row.id <= 5)
            return refuse(
                QStringLiteral("Невозможно удалить базовый витамин/минерал \"") + row.column(1) + QStringLiteral("!"));
        break;
    case W::Units:
        if (row.id == 1 || row.id == 2)
            return refuse(QStringLiteral("Невозможно удалить единицу измерения ") + name
                + QStringLiteral(", так как она является базовой."));
        break;
    case W::Currencies: {
        if (row.id == 1)
            return refuse(QStringLiteral("Невозможно удалить валюту ") + name
                + QStringLiteral(", так как она является базовой."));
        // Besides the fixed base currency with id 1, the currency whose status is set is
        // protected. That can be any row, so the status is read from the database for each one.
        const LookupResult status = LookupValue(
            &m_db, QStringLiteral("SELECT status FROM valuta WHERE IDVAL = ?"), QStringLiteral("status"), { row.id });
        if (status.failed()) {
            // checkFailed() takes the name from this member, which is still empty at this point
            // because no rule has run yet.
            m_rowName = row.column(1);
            return checkFailed();
        }
        if (status.hasValue() && Sql::toBool(status.value()))
            return refuse(QStringLiteral("Невозможно удалить валюту ") + name
                + QStringLiteral(", так как она является основной."));
        break;
    }
    case W::Departments:
        if (row.id == 1)
            return refuse(QStringLiteral("Невозможно удалить отделение ") + name
                + QStringLiteral(", так как оно является базовым. Вы можете отредактировать наименование."));
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The table-driven counterpart of the written-out rules: it asks nothing itself, so the
// confirmation in run() is the only question before the delete.
Outcome DeletePass::simple(const SimpleRule& rule, const Row& row)
{
    m_rowName = row.column(rule.nameColumn);
    if (auto refused = firstUse(rule.checks, row.id, m_rowName))
        return *refused;
    return deleteStep(byId(rule.deletes, row.id));
}

// The refusing checks come first, then the question about nested use, then the delete. A dish used
// only inside other dishes can go, but those dishes lose the line and are remembered for
// recalculation.
Outcome DeletePass::dish(const Row& row)
{
    m_rowName = row.column(3);
    const QString name = quoted(m_rowName);
    // The vitaminisation journal is a record of what was given: its rows keep their dish.
    if (auto refused = firstUse(
            { { u"SELECT count(*) AS n FROM plan_menu WHERE id_card_recipes = ?",
                  u"Невозможно удалить технологическую карту %1, так как она используется в плане-меню. Сначала "
                  u"удалите строки с картой из плана-меню." },
                { u"SELECT count(*) AS n FROM day_menu_point WHERE id_card_recipe = ?",
                    u"Невозможно удалить технологическую карту %1, так как она используется в меню на день. Сначала "
                    u"удалите все строки с картой из меню на день." },
                { u"SELECT count(*) AS n FROM menutr_point WHERE id_card = ?",
                    u"Невозможно удалить технологическую карту %1, так как она используется в меню-требовании. "
                    u"Сначала удалите все строки с картой из меню-требования." },
                { u"SELECT count(*) AS n FROM vitamin_report WHERE id_cards_recipes = ?",
                    u"Невозможно удалить технологическую карту %1, так как она используется в журнале "
                    u"витаминизации. Сначала удалите записи с картой из журнала витаминизации." } },
            row.id, m_rowName))
        return *refused;

    // The dishes that contain this one are read before the delete, because afterwards the recipe
    // lines that link them are gone.
    QList<std::pair<qint64, QString>> holders;
    QStringList texts;
    const bool read = Sql::forEachRow(m_db,
        QStringLiteral("SELECT DISTINCT c.id, c.cname, c.number, c.numrec FROM recipes r "
                       "JOIN card_recipes c ON c.id = r.id_card_recipes "
                       "WHERE r.id_product = ? AND r.isCard <> 0 ORDER BY c.id"),
        { row.id }, [&](const QSqlQuery& q) {
            // Each holder is kept with its id for the recalculation, even when its text repeats
            // one already in the list shown to the user.
            holders.append({ q.value(0).toLongLong(), q.value(1).toString() });
            QString text = QStringLiteral("№") + q.value(2).toString();
            if (!q.value(3).isNull())
                text += QLatin1Char('/') + q.value(3).toString();
            text += QLatin1Char(' ') + q.value(1).toString();
            if (!texts.contains(text))
                texts.append(text);
        });
    if (!read)
        return checkFailed();
    if (!holders.isEmpty()) {
        QString list;
        for (int i = 0; i < texts.size(); ++i) {
            list += QLatin1Char('\n') + texts[i];
            // At most eleven dishes, indexes 0 to 10, are named in the question. The ones not
            // named are still changed and recalculated.
            if (i == 10) {
                list += QStringLiteral("\n...");
                break;
            }
        }
        if (ask(QStringLiteral("Технологическая карта ") + name
                    + QStringLiteral(" используется в качестве вложенного блюда в: ") + list
                    + QStringLiteral(".\nУдалить вложенное блюдо из всех рецептур, где оно используется?"),
                Prompt::Buttons::YesNo, Prompt::Icon::Warning, Prompt::Answer::No)
            != Prompt::Answer::Yes)
            return declined();
    }
    // The first statement finds its rows through the lines that name the dish, so it has to run
    // before the second removes those lines. The card itself goes last, after its own recipe
    // lines, outputs, vitamin values and complect rows.
    const Outcome outcome = deleteStep(byId(
        { // The variant and comment lines of a line that names the dish go with it.
            u"DELETE FROM recipes WHERE id_MainCard IN (SELECT id FROM recipes WHERE id_product = ? AND isCard <> 0)",
            u"DELETE FROM recipes WHERE id_product = ? AND isCard <> 0",
            u"DELETE FROM recipes WHERE id_card_recipes = ?", u"DELETE FROM output WHERE id_card_recipe = ?",
            u"DELETE FROM card_vitamin WHERE id_card_recipes = ?", u"DELETE FROM complect WHERE id_card_recipes = ?",
            u"DELETE FROM card_recipes WHERE id = ?" },
        row.id));
    // Holders are taken over only after a successful delete; after a rollback their recipes are
    // unchanged and need no recalculation.
    if (outcome == Outcome::Deleted)
        m_holders.append(holders);
    return outcome;
}

// Issued documents refuse the type outright. Day menus lead only to an extra question, and the
// outputs and norms to another, so up to two questions follow the general confirmation.
Outcome DeletePass::eaterType(const Row& row)
{
    m_rowName = row.column(1);
    // Menu-requirements are issued documents: their lines keep the type they were issued for.
    if (auto o = used(QStringLiteral("SELECT count(*) AS n FROM menutr_point WHERE id_type_eating = ?"), { row.id },
            QStringLiteral("Невозможно удалить тип довольствующихся ") + quoted(m_rowName)
                + QStringLiteral(", так как он используется в меню-требованиях.")))
        return *o;
    // Expense lines are the stock's history: they keep the type the products were issued for.
    if (auto o = used(QStringLiteral("SELECT count(*) AS n FROM expense WHERE id_type_eating = ?"), { row.id },
            QStringLiteral("Невозможно удалить тип довольствующихся ") + quoted(m_rowName)
                + QStringLiteral(", так как он используется в документах расхода.")))
        return *o;
    // Counted directly and not through used(), because a count above 0 leads to a question here
    // and not to a refusal.
    const auto menus
        = count(QStringLiteral("SELECT count(*) AS n FROM quantity_eating WHERE id_type_eating = ?"), { row.id });
    if (!menus)
        return checkFailed();
    if (*menus > 0) {
        // Anything but Ok stops the whole pass, whereas declining the next question skips only
        // this type.
        if (ask(QStringLiteral("Для типа довольствующихся ") + m_rowName
                    + QStringLiteral(" составлены меню на день. Удалить тип вместе с меню? Внимание! Восстановить "
                                     "данные будет невозможно!"),
                Prompt::Buttons::OkCancel, Prompt::Icon::Question, Prompt::Answer::Ok)
            != Prompt::Answer::Ok)
            return Outcome::StopPass;
        --m_remaining;
    }
    if (ask(QStringLiteral("Удалить тип довольствующихся вместе с выходами и нормами?"), Prompt::Buttons::YesNo,
            Prompt::Icon::Question, Prompt::Answer::Yes)
        != Prompt::Answer::Yes)
        return declined();
    // norms_point and fnorms_vit are matched through norms and fnorms, so they must be emptied
    // before those tables. Of the day menus only the quantity_eating rows of this type go; the
    // rows of day_menu and day_menu_point stay.
    return deleteStep(byId(
        { u"DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?)",
            u"DELETE FROM norms WHERE id_type_eating = ?", u"DELETE FROM output WHERE id_type_eating = ?",
            u"DELETE FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE id_type_eating = ?)",
            u"DELETE FROM fnorms WHERE id_type_eating = ?", u"DELETE FROM quantity_eating WHERE id_type_eating = ?",
            u"DELETE FROM sobblud WHERE id_type_eating = ?", u"DELETE FROM PLSTOIM WHERE id_type_eating = ?",
            u"DELETE FROM type_eating WHERE id = ?" },
        row.id));
}

// A main line with variants is refused, and a line shown from a nested dish is refused because it
// has no record in this recipe. Any other line goes together with its comment lines.
Outcome DeletePass::recipeLine(const Row& row)
{
    m_rowName = row.column(2);
    const QString name = quoted(m_rowName);
    if (row.id == 0)
        return refuse(QStringLiteral("Невозможно удалить продукт/блюдо ") + name
            + QStringLiteral(", так как он/оно является ингредиентом вложенного блюда. Удалите вложенное блюдо."));
    // Only variant lines hold a main line back; its comment lines go with it.
    if (auto o
        = used(QStringLiteral("SELECT count(*) AS n FROM recipes WHERE id_MainCard = ? AND isVariant <> 0"), { row.id },
            QStringLiteral("Невозможно удалить основной продукт/блюдо ") + name
                + QStringLiteral(", так как для него добавлены варианты. Сначала удалите варианты.")))
        return *o;
    // The dish is found through the line itself, so it has to be read before the line is deleted.
    auto dish = Sql::select(m_db,
        QStringLiteral("SELECT c.id, c.cname FROM recipes r JOIN card_recipes c ON c.id = r.id_card_recipes "
                       "WHERE r.id = ?"),
        { row.id });
    if (!dish)
        return checkFailed();
    QSqlQuery& q = *dish;
    // A comment line selected along with its main line may already have gone with it. No dish is
    // found then, and the one noted for an earlier row is kept for the recalculation.
    if (q.next()) {
        m_recipeDish = q.value(0).toLongLong();
        m_recipeDishName = q.value(1).toString();
    }
    // The variant lines need no statement, as the check above has made sure that there are none.
    return deleteStep(
        byId({ u"DELETE FROM recipes WHERE id_MainCard = ? AND isComment <> 0", u"DELETE FROM recipes WHERE id = ?" },
            row.id));
}

// An output belongs to a dish and an eater type, so both are read first and every check looks for
// uses of exactly this pair. The same dish served to another eater type does not hold the output
// back.
Outcome DeletePass::output(const Row& row)
{
    m_rowName = row.column(1);
    const QString refusal = QStringLiteral("Невозможно удалить выход ") + quoted(m_rowName);
    auto source = Sql::select(
        m_db, QStringLiteral("SELECT id_card_recipe, id_type_eating FROM output WHERE id = ?"), { row.id });
    if (!source)
        return checkFailed();
    QSqlQuery& q = *source;
    qint64 dish = 0;
    qint64 eaters = 0;
    if (q.next()) {
        dish = q.value(0).toLongLong();
        eaters = q.value(1).toLongLong();
    }
    // A planned day carries a menu type and no eater type, so the join goes through type_eating. A
    // dish planned only on days of another menu type than this eater type's does not count as a
    // use.
    if (auto o = used(QStringLiteral("SELECT count(p.id) AS n FROM plan_menu p JOIN days d ON d.id = p.id_day "
                                     "JOIN type_eating t ON t.id_type_menu = d.id_type_menu "
                                     "WHERE p.id_card_recipes = ? AND t.id = ?"),
            { dish, eaters }, refusal + QStringLiteral(", так как блюдо используется в плане-меню.")))
        return *o;
    // Used for the day menu and for the menu-requirement check below, which refuse with the same
    // words.
    const QString inDayMenu = refusal + QStringLiteral(", так как блюдо используется в меню на день.");
    if (auto o = used(QStringLiteral("SELECT count(m.id) AS n FROM day_menu m JOIN day_menu_point p "
                                     "ON p.id_day_menu = m.id JOIN type_eating t ON t.id_type_menu = m.id_type_menu "
                                     "WHERE p.id_card_recipe = ? AND t.id = ?"),
            { dish, eaters }, inDayMenu))
        return *o;
    if (auto o
        = used(QStringLiteral("SELECT count(idmp) AS n FROM menutr_point WHERE id_card = ? AND id_type_eating = ?"),
            { dish, eaters }, inDayMenu))
        return *o;
    // Asked until a first output has been deleted, and not again after that. Declining ends the
    // whole command, which is possible only while nothing has been deleted.
    if (m_deleted == 0
        && ask(QStringLiteral("Внимание! Для корректной работы в технологических картах должны быть введены выходы "
                              "для каждого типа довольствующихся. Удалить выход?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, Prompt::Answer::Yes)
            != Prompt::Answer::Yes)
        return Outcome::EndCommand;
    return deleteStep(byId({ u"DELETE FROM output WHERE id = ?" }, row.id));
}

// The rows can be single norms or a group's summary row, told apart by the text of the first cell.
// The first row puts one question for the whole pass, and each row is then deleted by its own
// kind.
Outcome DeletePass::norm(const Row& row)
{
    const QList<DeleteListRow>& rows = m_request.rows;
    // The position is used as an index without a check, so callers pass only positions inside the
    // list.
    const auto isSummary = [&rows](int position) { return rows[position].cells.value(0) == NormsGroupSummary; };
    // The group of a row: its own cell, or the nearest filled one above it (a summary row's own cell
    // names no group).
    const auto groupOf = [&rows, &isSummary](int position) {
        // Example: row 0 holds "Мясо", row 1 is empty and row 2 is the summary. For row 2 the
        // search starts at row 1, finds it empty and returns "Мясо" from row 0; for row 1 it gives
        // the same. With nothing filled above, the name is empty.
        for (int i = isSummary(position) ? position - 1 : position; i >= 0; --i) {
            const QString text = rows[i].cells.value(0);
            if (!text.isEmpty() && text != NormsGroupSummary)
                return text;
        }
        return QString();
    };
    // The filter entry of the norms book is an eater type: its key limits the count and the
    // deletion of a group to that type's norms, so a group of the same name for another type is
    // left alone.
    const qint64 eaters = m_request.filterKey;
    if (!m_normsAsked) {
        // The one question of the pass is about the row that holds the focus.
        int focused = m_request.focused;
        // Without a valid focus the question is about the row at hand, which run() has already
        // checked to be inside the list.
        if (focused < 0 || focused >= rows.size())
            focused = row.position;
        const QString group = groupOf(focused);
        QString question;
        if (isSummary(focused)) {
            // The number in the question comes from the database and not from the list, with the
            // same conditions as the delete further down.
            const auto n
                = count(QStringLiteral("SELECT count(*) AS n FROM norms WHERE gname = ? AND id_type_eating = ?"),
                    { group, eaters });
            if (!n)
                return checkFailed();
            question = QStringLiteral("Удалить нормы для всей группы продуктов ") + group
                + QStringLiteral("? Продуктов в группе: ") + QString::number(*n);
        } else {
            const QString product = LookupValue(&m_db,
                QStringLiteral("SELECT p.pname FROM norms n JOIN products p ON p.id = n.id_product WHERE n.id = ?"),
                QStringLiteral("pname"), { rows[focused].id })
                                        .text();
            question = QStringLiteral("Удалить продукт ") + quoted(product) + QStringLiteral(" из группы продуктов ")
                + quoted(group) + QLatin1Char('?');
        }
        if (ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Warning, Prompt::Answer::No) != Prompt::Answer::Yes)
            return Outcome::EndCommand;
        m_normsAsked = true;
    }
    // Each row is deleted as what it is, so a mixed selection never leaves a norm without its amounts
    // or amounts without their norm.
    if (isSummary(row.position)) {
        // Group name and eater type, in the order of the question marks, serve both statements.
        // The amounts in norms_point go first, as their statement finds them through norms.
        const QVariantList group { groupOf(row.position), eaters };
        return deleteStep({ { QStringLiteral("DELETE FROM norms_point WHERE id_norms IN "
                                             "(SELECT id FROM norms WHERE gname = ? AND id_type_eating = ?)"),
                                group },
            { QStringLiteral("DELETE FROM norms WHERE gname = ? AND id_type_eating = ?"), group } });
    }
    return deleteStep(
        byId({ u"DELETE FROM norms_point WHERE id_norms = ?", u"DELETE FROM norms WHERE id = ?" }, row.id));
}

// A menu-requirement made from the day menu refuses it. Deleting that requirement removes its
// menutm rows, after which the day menu can go.
Outcome DeletePass::dayMenu(const Row& row)
{
    m_rowName = row.column(4);
    if (auto o = used(QStringLiteral("SELECT count(*) AS n FROM menutm WHERE id_day_menu = ?"), { row.id },
            QStringLiteral("Невозможно удалить документ меню на день №") + quoted(m_rowName)
                + QStringLiteral(", так как на него составлено меню-требование.")))
        return *o;
    // The deletion works upwards: the quantities are found through the menu's points, so they go
    // first, then the points, then the menu.
    return deleteStep(
        byId({ u"DELETE FROM quantity_eating WHERE id_day_menu_point IN "
               u"(SELECT id FROM day_menu_point WHERE id_day_menu = ?)",
                 u"DELETE FROM day_menu_point WHERE id_day_menu = ?", u"DELETE FROM day_menu WHERE id = ?" },
            row.id));
}

// A recipe line holds in id_product either a product or, with isCard set, a dish. The recipe check
// therefore counts only lines without isCard; otherwise a dish with the same number would hold the
// product back.
Outcome DeletePass::product(const Row& row)
{
    m_rowName = row.column(1);
    const QString name = quoted(m_rowName);
    // Every use that refuses is checked before any question, so that a product is never deleted while a
    // recipe, a lot, an order or a menu-requirement still names it.
    if (auto refused
        = firstUse({ { u"SELECT count(*) AS n FROM recipes WHERE id_product = ? AND COALESCE(isCard, 0) = 0",
                         u"Невозможно удалить продукт %1, так как он используется в справочнике рецептур." },
                       { u"SELECT count(*) AS n FROM storage WHERE id_product = ?",
                           u"Невозможно удалить продукт %1, так как он используется в справочнике поступлений." },
                       { u"SELECT count(*) AS n FROM order_point WHERE id_product = ?",
                           u"Невозможно удалить продукт %1, так как он используется в справочнике заказов." },
                       { u"SELECT count(*) AS n FROM menutr_point WHERE id_product = ?",
                           u"Невозможно удалить продукт %1, так как он используется в меню-требованиях." } },
            row.id, m_rowName))
        return *refused;
    // Books whose entries may go with the product, each with the name shown in the question.
    // Unlike the uses above they do not refuse the row.
    const std::pair<const char16_t*, const char16_t*> dependants[] = {
        { u"SELECT count(*) AS n FROM norms WHERE id_product = ?", u"Нормы питания" },
        { u"SELECT count(*) AS n FROM replace WHERE id_product = ? OR id_product_replace = ?", u"Замен" },
        { u"SELECT count(*) AS n FROM vitamin_quantity WHERE id_product = ?", u"Содержание витаминов" },
    };
    for (const auto& [sql, book] : dependants) {
        const QString query = QString::fromUtf16(sql);
        QVariantList params;
        // The id is passed once for each question mark: the query on replace has two and gets it
        // twice, the others get it once.
        for (qsizetype i = query.count(QLatin1Char('?')); i > 0; --i)
            params << row.id;
        const auto n = count(query, params);
        if (!n)
            return checkFailed();
        if (*n == 0)
            continue;
        if (ask(QStringLiteral("Для продукта ") + name + QStringLiteral(" заполнен справочник ")
                    + quoted(QString::fromUtf16(book)) + QStringLiteral(". Удалить продукт со всеми данными?"),
                Prompt::Buttons::YesNo, Prompt::Icon::Warning, Prompt::Answer::No)
            != Prompt::Answer::Yes)
            return declined();
        // One Yes covers all dependent data, as the question speaks of the product with all its
        // data. The books further down the list are not asked about.
        break;
    }
    // Statements for tables without entries simply match nothing, so the same list serves every
    // product. replace is cleared in both directions, where the product is replaced and where it
    // is the replacement.
    return deleteStep(byId(
        { u"DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_product = ?)",
            u"DELETE FROM norms WHERE id_product = ?", u"DELETE FROM replace WHERE id_product = ?",
            u"DELETE FROM replace WHERE id_product_replace = ?", u"DELETE FROM vitamin_quantity WHERE id_product = ?",
            u"DELETE FROM sezon WHERE id_product = ?", u"DELETE FROM products WHERE id = ?" },
        row.id));
}

// Two refusals come before the question: movements of the lot in expenses, write-offs or returns,
// and a posted receipt that the lot came with.
Outcome DeletePass::lot(const Row& row)
{
    m_rowName = row.column(1);
    // A lot that was issued, written off or returned is part of posted documents.
    if (auto o = used(QStringLiteral("SELECT (SELECT count(*) FROM expense WHERE id_storage = ?) "
                                     "+ (SELECT count(*) FROM spisanie_point WHERE id_storage = ?) "
                                     "+ (SELECT count(*) FROM return_point WHERE id_storage = ?) AS n"),
            { row.id, row.id, row.id },
            QStringLiteral("Невозможно удалить партию продукта ") + quoted(m_rowName)
                + QStringLiteral(", так как по ней есть расход, списание или возврат. Сначала удалите строки из "
                                 "документов.")))
        return *o;
    // A lot that came with a posted receipt is a line of that receipt: refused as the receipt is.
    if (auto o = used(QStringLiteral("SELECT count(*) AS n FROM storage s JOIN receipt r ON r.id = s.id_receipt "
                                     "WHERE s.id = ? AND s.status = 0 AND r.status <> 0"),
            { row.id }, ApprovedDocument))
        return *o;
    if (ask(QStringLiteral("Удалить продукт ") + m_rowName
                + QStringLiteral(" вместе со строками приходов, расходов и списания? Внимание! После удаления данные "
                                 "восстановить будет невозможно. Продолжить?"),
            Prompt::Buttons::OkCancel, Prompt::Icon::Warning, Prompt::Answer::Ok)
        != Prompt::Answer::Ok)
        return declined();
    // One statement is enough, because the checks above let through only lots that no expense,
    // write-off or return line names.
    return deleteStep(byId({ u"DELETE FROM storage WHERE id = ?" }, row.id));
}

// One rule for four kinds of document, driven by their entry in DocumentRules. The order is
// approval, further checks, the question about the lines, and then one transaction for lines and
// header.
Outcome DeletePass::document(const Row& row)
{
    const DocumentRule* rule = nullptr;
    for (const DocumentRule& r : DocumentRules)
        if (r.code == m_code)
            rule = &r;
    // A code that is sent here without an entry in the table deletes nothing.
    if (!rule)
        return Outcome::Skipped;
    m_rowName = row.column(rule->numberColumn);
    const QString header = QString::fromUtf16(rule->header);
    if (rule->refuseApproved) {
        const LookupResult status = LookupValue(&m_db, QStringLiteral("SELECT status FROM %1 WHERE id = ?").arg(header),
            QStringLiteral("status"), { row.id });
        if (status.failed())
            return checkFailed();
        // A status that is set refuses and one that is 0 lets the row go on. With no value the
        // table decides: an expense document is refused, while a receipt or a write-off goes on.
        if ((status.hasValue() || rule->missingIsApproved) && (!status.hasValue() || Sql::toBool(status.value())))
            return refuse(ApprovedDocument);
    }
    if (auto refused = firstUse(rule->checks, row.id, m_rowName))
        return *refused;
    // The same tail serves the count and the delete, so the lines asked about are chosen by the
    // same condition as the lines deleted.
    const QString linesOf = QStringLiteral("FROM %1 WHERE %2 = ?")
                                .arg(QString::fromUtf16(rule->lines), QString::fromUtf16(rule->linesField));
    const auto lines = count(QStringLiteral("SELECT count(*) AS n ") + linesOf, { row.id });
    if (!lines)
        return checkFailed();
    // A document without lines is not asked about again; the general confirmation is enough for
    // it.
    if (*lines > 0
        && ask(QStringLiteral("Удалить документ №") + m_rowName + QStringLiteral(" вместе со строками?"),
               Prompt::Buttons::OkCancel, Prompt::Icon::Warning, Prompt::Answer::Ok)
            != Prompt::Answer::Ok)
        return declined();
    // The lines go before their header and the extra statements follow. For a receipt the lines
    // are the lots in storage, which is why its check for moved lots has to come before this
    // point.
    QList<Step> steps { { QStringLiteral("DELETE ") + linesOf, { row.id } },
        { QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(header), { row.id } } };
    steps << byId(rule->after, row.id);
    return deleteStep(steps);
}

// The right to delete is checked again for each row, then the number of administrators. ROLE 0 is
// what counts as an administrator in both queries.
Outcome DeletePass::user(const Row& row)
{
    m_rowName = row.column(1);
    const QString name = quoted(m_rowName);
    // Rights come from the person signed in with a password; nobody signed in is no administrator.
    if (!AdministratorSignedIn(m_session)) {
        // The message is shown directly and not through refuse(), as there is no sense in asking
        // about the other rows when the missing right concerns them all.
        if (m_session.prompt)
            m_session.prompt->message(
                QStringLiteral("Невозможно удалить пользователя ") + name + QStringLiteral(". Недостаточно прав."),
                Prompt::Icon::Warning);
        return Outcome::StopPass;
    }
    // The last administrator stays, or nobody could manage the users any more.
    const auto isAdmin
        = count(QStringLiteral("SELECT count(*) AS n FROM users WHERE IDU = ? AND ROLE = 0"), { row.id });
    const auto others
        = count(QStringLiteral("SELECT count(*) AS n FROM users WHERE ROLE = 0 AND IDU <> ?"), { row.id });
    // Both counts must be readable; otherwise the row is refused, since it could be the last
    // administrator.
    if (!others || !isAdmin)
        return checkFailed();
    // The counts are taken anew for each row. With two administrators selected, the first finds
    // one other and is deleted; the second finds none and is refused.
    if (*isAdmin > 0 && *others == 0)
        return refuse(QStringLiteral("Невозможно удалить пользователя ") + name
            + QStringLiteral(", так как он единственный администратор."));
    return deleteStep(byId({ u"DELETE FROM users WHERE IDU = ?" }, row.id));
}

// An approved requirement is refused, and so is one whose expense document still exists. No row
// name is set, so failure messages speak only of the row.
Outcome DeletePass::menuRequirement(const Row& row)
{
    auto doc = Sql::select(m_db, QStringLiteral("SELECT status, id_ex FROM menutr WHERE IDM = ?"), { row.id });
    if (!doc)
        return checkFailed();
    QSqlQuery& q = *doc;
    bool approved = false;
    qint64 expense = 0;
    if (q.next()) {
        approved = Sql::toBool(q.value(0));
        expense = q.value(1).toLongLong();
    }
    if (approved)
        return refuse(QStringLiteral("Невозможно удалить меню-требование, так как оно утверждено."));
    // id_ex is looked up in expence_docum and not just compared with 0, so a number whose document
    // is gone does not hold the requirement back. Deleting an expense document sets id_ex to 0,
    // which lets the requirement go afterwards.
    if (auto o = used(QStringLiteral("SELECT count(*) AS n FROM expence_docum WHERE id = ?"), { expense },
            QStringLiteral("Невозможно удалить меню-требование, так как на данный документ составлен расходный "
                           "документ. Сначала удалите расход.")))
        return *o;
    // The links to day menus and the lines go before the requirement. Removing the menutm rows is
    // also what frees the day menus for dayMenu().
    return deleteStep(byId({ u"DELETE FROM menutm WHERE IDM = ?", u"DELETE FROM menutr_point WHERE IDM = ?",
                               u"DELETE FROM menutr WHERE IDM = ?" },
        row.id));
}

} // namespace

DeleteResult DeleteSelectedRows(Session& session, const DeleteRequest& request)
{
    // Has to come before the pass is built, because its constructor dereferences the database
    // pointer.
    if (!session.db())
        return {};
    DeletePass pass(session, request);
    return pass.run();
}

// Tells whether a code has any rule, not whether a given row may go: protected rows and rows in
// use are found only when the pass runs.
bool HasDeleteRules(WindowState code)
{
    for (const auto& [own, rule] : DeletePass::ownRules())
        if (own == code)
            return true;
    // The written-out rules were searched first, in the same order as runRule() uses, so the two
    // functions agree on which codes can delete.
    return simpleRule(code) != nullptr;
}
