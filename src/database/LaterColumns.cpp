/*
 * Brings an older database file up to the expected columns by walking a fixed list of steps, each
 * naming a table and the columns it must have. AddLaterColumns finds the table, skips columns
 * already there and, for each missing one, alters the table, lets fillOldRows give the existing
 * rows their value and commits both together. A column's presence is the only record that its work
 * was done, so a repeated run goes on where the last one stopped. Steps run in ascending order
 * because some fills read columns added earlier. CloseEnergyShares is a separate update of
 * type_menu.sumdolpotr, a column of step 26.
 */
#include "database/LaterColumns.h"

#include "common/Prompt.h"
#include "database/SchemaCatalog.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>
#include <initializer_list>

namespace {

// One column a step adds. The order inside a step matters where a fill reads a neighbour: ImP
// stands before ImPP, sanPin before NewSanpin and nomerNakl before nomerNaklText.
struct LaterColumn {
    const char16_t* name;
    int type;
    int size;
    // The value the rows already in the table receive; empty: none. Used by steps with a value list.
    const char16_t* value = u"";
};

struct LaterStep {
    const char16_t* table; // upper case; found whatever the file's letter case
    // An initializer_list does not own its elements. The arrays behind these live as long as
    // kSteps because it is initialised in place at namespace scope; a LaterStep built inside a
    // function and returned would be left pointing at dead storage.
    std::initializer_list<LaterColumn> columns;
    // When true, old rows are filled from each column's `value`. When false, `value` is never
    // read, and a column gets data only if fillOldRows has a case for its step.
    bool hasValues;
};

using namespace FieldType;

// Steps 6 and 10 change the type of an old column: their declared column is the kept old one
// (quantity1, number1); the new column takes the old name.
// clang-format off
const LaterStep kSteps[LaterColumns::StepCount] = {
    // 1
    {u"PRODUCTS",
     {{u"schif", Text, 100}, {u"plpris", Single, 4}, {u"trueVit", Boolean, 1}, {u"trueLak", Boolean, 1}},
     false},
    // 2
    {u"PRODUCTS", {{u"rule_okr", Long, 4}, {u"procNe", Single, 4}}, false},
    // 3
    {u"STORAGE",
     {{u"IDSS", Long, 4, u"1"}, {u"sum_NDS", Single, 4, u"0"}, {u"OrgOc", Memo, 0, u""}, {u"tempHr", Single, 4, u"0"},
      {u"rdtime", DateTime, 4, u""}, {u"date_izg", DateTime, 4, u""}, {u"izg", Text, 255, u""},
      {u"nom_sert", Text, 255, u""}},
     true},
    // 4
    {u"ORDER_POINT", {{u"IDSS", Long, 4}}, false},
    // 5
    {u"CARD_RECIPES",
     {{u"cost", Single, 4}, {u"pr_fat", Single, 4}, {u"pr_protein", Single, 4}, {u"pr_carbohyd", Single, 4},
      {u"pr_c", Single, 4}, {u"pr_ca", Single, 4}, {u"pr_fe", Single, 4}, {u"pr_call", Single, 4},
      {u"pr_b1", Single, 4}, {u"pr_b2", Single, 4}, {u"orgOc", Text, 255}, {u"numRec", Text, 50},
      {u"fat_vih", Single, 4}, {u"protein_vih", Single, 4}, {u"carbohyd_vih", Single, 4},
      {u"calories_vih", Single, 4}, {u"vih", Long, 4}, {u"pr_calories", Single, 4}, {u"depthLevel", Long, 4},
      {u"nacenka", Single, 4}},
     false},
    // 6
    {u"ORDER_POINT", {{u"quantity1", Single, 4}}, false},
    // 7
    {u"INF",
     {{u"wordAll", Boolean, 1}, {u"allrazd", Boolean, 1}, {u"famMat", Text, 100}, {u"ImMat", Text, 100},
      {u"OtchMat", Text, 100}, {u"famB", Text, 100}, {u"ImB", Text, 100}, {u"OtchB", Text, 100},
      {u"famMS", Text, 100}, {u"ImMS", Text, 100}, {u"OtchMS", Text, 100}, {u"famK", Text, 100}, {u"ImK", Text, 100},
      {u"OtchK", Text, 100}, {u"famP", Text, 100}, {u"ImP", Text, 100}, {u"OtchP", Text, 100},
      {u"Sezonnost", Boolean, 1}, {u"ImPP", Text, 100}, {u"Galka", Boolean, 1}, {u"arhividmenu", Memo, 0},
      {u"struktur", Text, 255}, {u"okpo", Text, 255}, {u"tupe_dou", Text, 255}, {u"TKlist", Boolean, 1},
      {u"type_dou_proc", Long, 4}, {u"tipAndtip", Boolean, 1}, {u"INN", Text, 255}},
     false},
    // 8
    {u"INF",
     {{u"allPrint", Long, 4, u"1"}, {u"out", Long, 4, u"1"}, {u"vloj", Boolean, 1, u"0"},
      {u"genVloj", Boolean, 1, u"0"}, {u"schab", Long, 4, u"0"}, {u"sanPin", Boolean, 1, u"0"},
      {u"VestSkl", Boolean, 1, u"1"}, {u"AvtSpis", Boolean, 1, u"0"}, {u"vidsbornik", Long, 4, u"-1"},
      {u"NewSanpin", Long, 4, u""}, {u"NDS_PR", Single, 4, u"0"}, {u"NDS", Boolean, 1, u"0"},
      {u"TaimOut", Long, 4, u"150"}, {u"nazvSbornik", Memo, 0, u""}, {u"DopRekvizit", Boolean, 1, u"0"}},
     true},
    // 9
    {u"RECIPES",
     {{u"isCard", Boolean, 1, u"0"}, {u"vih_kol", Long, 4, u"100"}, {u"brutto2", Single, 4, u"0"},
      {u"netto2", Single, 4, u"0"}},
     true},
    // 10
    {u"CARD_RECIPES", {{u"number1", Text, 10}}, false},
    // 11
    {u"PRODUCTS", {{u"ProcNe", Long, 4}, {u"P_NDS", Single, 4}}, false},
    // 12
    {u"STORAGE", {{u"rddate", DateTime, 8}}, false},
    // 13
    {u"DAY_MENU", {{u"nom", Text, 10, u"1"}, {u"filtr", Long, 4, u"0"}, {u"idd_tm", Text, 255, u""}}, true},
    // 14
    {u"VITAMIN_REPORT", {{u"PRO", Boolean, 1}}, false},
    // 15
    {u"VITAMIN_REPORT", {{u"qv", Single, 4}}, false},
    // 16
    {u"EATING", {{u"TIME", DateTime, 8}}, false},
    // 17
    {u"MENUTM", {{u"IDSkl", Long, 4}}, false},
    // 18
    {u"MENUTM1", {{u"IDSkl", Long, 4}}, false},
    // 19
    {u"TYPE_EATING", {{u"Pes", Boolean, 1, u"0"}, {u"Kod", Text, 10, u"1"}}, true},
    // 20
    {u"VITAMIN", {{u"ispCard", Boolean, 1}}, false},
    // 21
    {u"CARD_VITAMIN", {{u"kol_vih", Single, 4}, {u"vih", Long, 4}}, false},
    // 22
    {u"CARD_RECIPES", {{u"id_receptur", Long, 4}}, false},
    // 23
    {u"AVTZAK1", {{u"status", Boolean, 1}}, false},
    // 24
    {u"VREM_TAB_KOL", {{u"idss_verm", Long, 4}}, false},
    // 25
    {u"RECEPTUR", {{u"OsnSbor", Boolean, 1}}, false},
    // 26
    {u"TYPE_MENU",
     {{u"sumdolpotr", Single, 4}, {u"sezon", Long, 4}, {u"allDays", Boolean, 1}, {u"countDays", Long, 4},
      {u"sDay", Long, 4}},
     false},
    // 27
    {u"RECEIPT", {{u"nomerNakl", Long, 4}, {u"nomerNaklText", Text, 255}, {u"rtime", DateTime, 4}}, false},
    // 28
    {u"INF",
     {{u"vidsbornikSCH", Long, 4, u"0"}, {u"NewSanpinSCH", Long, 4, u"1"}, {u"nazvSbornikSCH", Memo, 0, u""}},
     true},
    // 29
    {u"SOBBLUD", {{u"status", Boolean, 1}}, false},
    // 30
    {u"EXPENCE_DOCUM", {{u"dtime", DateTime, 4}}, false},
    // 31
    {u"SPISANIE", {{u"wtime", DateTime, 4}}, false},
    // 32
    {u"MENUTR_POINT", {{u"kolN", Double, 4, u"0"}, {u"kolNv", Double, 4, u"0"}}, true},
    // 33
    {u"MENUTR_POINT1", {{u"kolN", Double, 4, u"0"}, {u"kolNv", Double, 4, u"0"}}, true},
    // 34
    {u"QUANTITY_EATING", {{u"ido", Long, 4}}, false},
    // 35: a lot's own amount, kept only where it is not its quantity x price (LotMoney)
    {u"STORAGE", {{u"sum_ost", Double, 8}}, false},
};
// clang-format on

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// SQL parameters can stand for values but not for names, so table names found in the file and
// column names from kSteps pass through here before they are put into the statement text.
QString id(const QString& name)
{
    return SchemaCatalog::identifier(name);
}

void structureUpdateFailed(Prompt& prompt, const QString& stepTable)
{
    prompt.message(
        QStringLiteral("Не удалось обновить структуру таблицы %1. Продолжение работы с базой данных невозможно!")
            .arg(stepTable),
        Prompt::Icon::Critical);
}

// A declared value for the rows already in a table, in the column's storage form.
QVariant storedValue(const LaterColumn& column)
{
    // Anything but text and memo is read as a whole number: "150" gives 150 and "-1" gives -1, but
    // a fraction such as "0.5" would fail to parse and give 0. Empty values of date columns do not
    // get this far, as fillOldRows returns before calling here.
    const QString value = text(column.value);
    switch (column.type) {
    case Text:
    case Memo:
        return value;
    case Boolean:
        return Sql::boolValue(value.toLongLong() != 0);
    default:
        return value.toLongLong();
    }
}

// Gives the rows already in `table` their value of the column just added. Returns false when a
// fill that the open cannot go without has failed; other fills skip their failures.
bool fillOldRows(Database& db, int step, const LaterStep& declaration, const QString& table, const LaterColumn& column)
{
    const QString name = text(column.name);
    const QString upper = name.toUpper();
    const QString t = id(table);
    // A false from this one goes back to AddLaterColumns, which then does not commit the column,
    // tells the person and stops.
    auto must = [&](const QString& sql, const QVariantList& params = {}) { return Sql::execute(db, sql, params); };
    // A fill that may fail is skipped (logged): the column stays with its default.
    auto may = [&](const QString& sql, const QVariantList& params = {}) {
        static_cast<void>(Sql::execute(db, sql, params));
        return true;
    };
    const QString setAll = QStringLiteral("UPDATE %1 SET %2 = ?").arg(t, id(name));
    // The one INF row must be there for the fills that copy into it.
    auto infRow = [&](const QString& assignment) {
        // An UPDATE that matches no row still succeeds, so the rows are counted first to turn an
        // empty table into a failure. With several rows only the one with the lowest rowid is
        // changed.
        const auto rows = CountRows(&db, QStringLiteral("SELECT * FROM %1").arg(t));
        if (!rows || *rows == 0)
            return false;
        return must(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT min(rowid) FROM %1)").arg(t, assignment));
    };

    // A number 17 becomes the text '17' and a missing number becomes an empty text, so no row is
    // left with NULL here.
    if (step == 27 && upper == QLatin1String("NOMERNAKLTEXT"))
        return must(QStringLiteral("UPDATE %1 SET nomerNaklText = coalesce(CAST(nomerNakl AS TEXT), '')").arg(t));
    if (step == 34 && upper == QLatin1String("IDO"))
        return must(setAll, { 1 });
    if (step == 29 && upper == QLatin1String("STATUS"))
        return must(setAll, { true });
    // Of the columns of step 26 only sezon and allDays are filled here; sumdolpotr is left for
    // CloseEnergyShares.
    if (step == 26 && upper == QLatin1String("SEZON"))
        return may(setAll, { 1 });
    if (step == 26 && upper == QLatin1String("ALLDAYS"))
        return may(setAll, { true });
    // This branch returns for every column of a step with a value list, so a special case for such
    // a step has to stand above it or inside it; the cases below serve only steps without values.
    if (declaration.hasValues) {
        // Every row that has no value yet, not only the first: rows left empty would drop out of
        // the lists and balances that filter on these columns.
        if (upper == QLatin1String("NEWSANPIN"))
            return must(QStringLiteral("UPDATE %1 SET NewSanpin = CASE WHEN sanPin <> 0 THEN 1 ELSE 0 END "
                                       "WHERE NewSanpin IS NULL")
                            .arg(t));
        // An empty declared value means there is nothing to write, which counts as success and
        // leaves the column as ALTER TABLE made it.
        if (text(column.value).isEmpty())
            return true;
        return must(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(t, id(name)), { storedValue(column) });
    }
    if (step == 22 && upper == QLatin1String("ID_RECEPTUR"))
        return may(setAll, { 1 });
    if (step == 7 && upper == QLatin1String("IMPP"))
        return infRow(QStringLiteral("ImPP = ImP"));
    if (step == 7 && upper == QLatin1String("GALKA"))
        return infRow(QStringLiteral("Galka = -1"));
    // round_even is not one of SQLite's built-in functions, so the connection must have it
    // registered before this step; otherwise the fill fails and the whole update stops.
    if (step == 15 && upper == QLatin1String("QV"))
        return must(QStringLiteral("UPDATE %1 SET qv = round_even(quantity_eatings * quantity_vita, 3)").arg(t));
    if (step == 4 && upper == QLatin1String("IDSS"))
        return may(setAll, { 1 });
    // Gives 0 to pr_fat, pr_b1 and the like. pr_calories is left out although it has the prefix,
    // and columns such as cost or vih stay unfilled.
    if (step == 5 && upper.startsWith(QLatin1String("PR_")) && upper != QLatin1String("PR_CALORIES"))
        return may(setAll, { 0 });
    // Runs after the old column was renamed, so quantity1 holds the earlier values and quantity is
    // the new, still unfilled column. If the copy fails, the values are still in quantity1.
    if (step == 6)
        return may(QStringLiteral("UPDATE %1 SET quantity = quantity1").arg(t));
    if (step == 7 && upper == QLatin1String("WORDALL"))
        return may(setAll, { false });
    if (step == 7 && upper == QLatin1String("ALLRAZD"))
        return may(setAll, { true });
    // The same copy as in step 6, from the kept number1 into the new number.
    if (step == 10)
        return may(QStringLiteral("UPDATE %1 SET number = number1").arg(t));
    // Lots without a store go to store 1; lots that name a store keep it.
    if (step == 12)
        return may(QStringLiteral("UPDATE %1 SET IDSS = 1 WHERE IDSS IS NULL").arg(t));
    if (step == 20)
        return may(
            QStringLiteral("UPDATE %1 SET ispCard = -1 WHERE upper(shname) IN ('CA', 'FE', 'B1', 'B2', 'C')").arg(t));
    // A column with no case above needs no data for old rows, so this is success, not an unhandled
    // step.
    return true;
}

// Letter case is ignored, so ProcNe of step 11 counts as present once step 2 has added procNe, and
// the earlier column stays as it is.
bool hasColumn(const QList<FieldDeclaration>& columns, const QString& name)
{
    for (const FieldDeclaration& c : columns)
        if (c.name.toUpper() == name.toUpper())
            return true;
    return false;
}

} // namespace

// Returns false at the first failure, after telling the person; columns committed before it stay
// in the file. A `lastStep` below 1 does nothing and succeeds, and one beyond StepCount is cut to
// it. `departmentsAdded` may be null.
bool AddLaterColumns(Database& db, Prompt& prompt, int lastStep, bool* departmentsAdded)
{
    // Cleared before any work, so the caller reads a definite value even when an early step fails.
    if (departmentsAdded)
        *departmentsAdded = false;
    for (int step = 1; step <= lastStep && step <= LaterColumns::StepCount; ++step) {
        // A step's number is its place in kSteps plus one, and both fillOldRows and the rename
        // below compare against literal numbers. New steps therefore go at the end; one inserted
        // in the middle would shift the later steps away from their fills.
        const LaterStep& declaration = kSteps[step - 1];
        const QString stepTable = text(declaration.table);
        const auto table = SchemaCatalog::findTableUpper(db, stepTable);
        // No result means the lookup itself failed, while an empty name means the file has no such
        // table; the two get different messages.
        if (!table) {
            structureUpdateFailed(prompt, stepTable);
            return false;
        }
        if (table->isEmpty()) {
            prompt.message(QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: %1. "
                                          "Продолжение работы с этим файлом невозможно.")
                               .arg(stepTable),
                Prompt::Icon::Critical);
            return false;
        }
        for (const LaterColumn& column : declaration.columns) {
            // Read again for every column, since the previous pass may have altered the table.
            const auto columns = SchemaCatalog::columns(db, *table);
            if (!columns) {
                structureUpdateFailed(prompt, stepTable);
                return false;
            }
            const QString declaredName = text(column.name);
            // For steps 6 and 10 this looks for quantity1 or number1, so a table already converted
            // is not renamed a second time.
            if (hasColumn(*columns, declaredName))
                continue;

            // The new column and its fill must be committed together. A column committed without
            // its fill would be skipped on the next run and its old rows would never get their
            // values.
            TransactionGuard guard(db);
            bool ok = guard.active();
            QString newName = declaredName;
            if (step == 6 || step == 10) {
                // The old column is kept under the declared name and a new one of the new type takes
                // the old name. When there is no old column, the kept one is added empty, so that the
                // table has its final shape after one open instead of changing again on the next.
                const QString oldName = step == 6 ? QStringLiteral("quantity") : QStringLiteral("number");
                newName = oldName;
                // The declared type and size count only when there is no old column to keep; a
                // renamed column keeps the type it had.
                const FieldDeclaration kept { declaredName, column.type, column.size, 0 };
                if (hasColumn(*columns, oldName))
                    ok = ok
                        && Sql::execute(db,
                            QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                .arg(id(*table), id(oldName), id(declaredName)));
                else
                    ok = ok
                        && Sql::execute(db,
                            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(id(*table), SchemaCatalog::columnDefinition(kept)));
            }
            const FieldDeclaration added { newName, column.type, column.size, 0 };
            ok = ok
                && Sql::execute(db,
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                        .arg(id(*table), SchemaCatalog::columnDefinition(added)));
            ok = ok && fillOldRows(db, step, declaration, *table, column);
            ok = ok && guard.commit();
            if (!ok) {
                structureUpdateFailed(prompt, stepTable);
                return false;
            }
            // Reached only after the commit and only when this run added the column, so a file
            // that already had it leaves the flag false.
            if (step == 34 && departmentsAdded)
                *departmentsAdded = true;
        }
    }
    return true;
}

// Gives one common value to the type_menu rows where sumdolpotr is NULL, 0 or empty; other rows
// are kept, so it can be run again. The sum over rasps_call is used when it lies strictly between
// 0 and 100, otherwise 100: shares of 25 and 35 give 60, while a sum of 130 or an empty rasps_call
// gives 100. A NULL status counts proz2, because the comparison with 0 is then not true. The
// column must already exist.
bool CloseEnergyShares(Database& db, Prompt& prompt, bool failureIsFatal)
{
    // Meals with status set count their upper percentage, the others their single one.
    const bool ok = Sql::execute(db,
        QStringLiteral("UPDATE type_menu SET sumdolpotr = (SELECT CASE WHEN s > 0 AND s < 100 THEN s ELSE 100 END "
                       "FROM (SELECT ifnull(sum(iif(status = 0, proz1, proz2)), 0) AS s FROM rasps_call)) "
                       "WHERE sumdolpotr IS NULL OR sumdolpotr = 0 OR sumdolpotr = ''"));
    // Without `failureIsFatal` a failed update is passed over without a message and the result is
    // still true, so the return value does not show whether the rows were filled.
    if (!ok && failureIsFatal) {
        structureUpdateFailed(prompt, QStringLiteral("QUANTITY_EATING"));
        return false;
    }
    return true;
}
