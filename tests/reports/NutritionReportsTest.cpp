// The ration control statement, the chemical composition, the bed-days and the cost deviation over ten
// days of menu-requirements, against hand arithmetic and the nutrient calculation of the cards.
#include "common/Rounding.h"
#include "money/Money.h"
#include "nutrition/CardNutrients.h"
#include "nutrition/PlanMenuCost.h"
#include "reports/ChemicalComposition.h"
#include "reports/EaterDays.h"
#include "reports/IssuedRations.h"
#include "reports/RationControl.h"
#include "reports/ReportsFixture.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "store/DocumentSum.h"
#include "support/PrintedScale.h"
#include "widgets/ChoiceDialog.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <iostream>

namespace {

const QDate LastDay = FirstDay.addDays(9);

TEST_F(ReportsTest, TheIssuedRationsCountOneMenuRequirementPerDayMenuWithinThePeriod)
{
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false);
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->menuRequirements, 10);
    EXPECT_EQ(issued->types(), (std::vector<qint64> { kids, staff }));
    ASSERT_EQ(issued->days(kids).size(), 10u);
    EXPECT_EQ(issued->eaters.at({ kids, FirstDay.addDays(3) }), 13);
    EXPECT_EQ(issued->eaters.at({ staff, FirstDay }), 4);
    // Eggs of 50 g a piece: one per kid.
    EXPECT_DOUBLE_EQ(issued->grams.at({ kids, FirstDay }).at(egg).gross, 500);
    // The approved menu-requirement of the fifth day, not its later draft.
    EXPECT_DOUBLE_EQ(issued->grams.at({ kids, FirstDay.addDays(4) }).at(potato).net, 14 * 240.0);
}

TEST_F(ReportsTest, RationControlGivesTheGramsPerPersonAgainstTheNormGrossAndNet)
{
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false);
    ASSERT_TRUE(issued);
    struct Case {
        const char* name;
        bool gross;
        qint64 type;
        int group;
        double norm, day0, day2, total, average, deviation;
    };
    const Case cases[] = {
        // 150 g gross and 120 g net per 100 g; kids' portion 200 g, the third day's gross doubled.
        { "kids potato gross", true, kids, 0, 250, 300, 600, 3300, 330, 32 },
        { "kids potato net", false, kids, 0, 250, 240, 240, 2400, 240, -4 },
        // Milk 40 g and one egg of 50 g a kid, one group.
        { "kids milk and eggs", true, kids, 1, 100, 90, 90, 900, 90, -10 },
        // Staff portion 250 g: 375 g gross, 300 g net.
        { "staff potato gross", true, staff, 0, 300, 375, 375, 3750, 375, 25 },
        { "staff potato net", false, staff, 0, 300, 300, 300, 3000, 300, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheets = reports::RationControl(*db, *issued, c.gross);
        ASSERT_TRUE(sheets);
        ASSERT_EQ(sheets->size(), 2u);
        const reports::RationSheet& sheet = sheets->at(c.type == kids ? 0 : 1);
        EXPECT_EQ(sheet.type, c.type);
        ASSERT_EQ(sheet.days.size(), 10u);
        ASSERT_EQ(sheet.rows.size(), c.type == kids ? 2u : 1u);
        const reports::RationGroupRow& row = sheet.rows.at(size_t(c.group));
        EXPECT_DOUBLE_EQ(row.norm, c.norm);
        EXPECT_DOUBLE_EQ(row.perDay.at(0), c.day0);
        EXPECT_DOUBLE_EQ(row.perDay.at(2), c.day2);
        EXPECT_DOUBLE_EQ(row.total, c.total);
        EXPECT_DOUBLE_EQ(row.average, c.average);
        ASSERT_TRUE(row.deviation);
        EXPECT_DOUBLE_EQ(*row.deviation, c.deviation);
    }
}

// The average shows rounded, but the deviation is of the grams themselves: 16,667 g a day against 20 g
// is -16,67 %, where the rounded 16,67 would give -16,65 %.
TEST_F(ReportsTest, RationControlDeviationIsOfTheUnroundedAverage)
{
    ASSERT_TRUE(
        Sql::execute(*db, QStringLiteral("UPDATE norms SET norm = 20 WHERE id_product IN (?, ?)"), { milk, egg }));
    for (int i = 0; i < 10; ++i)
        for (const auto& [product, kilos] : { std::pair { milk, (10 + i) / 60.0 }, std::pair { egg, 0.0 } })
            ASSERT_TRUE(Sql::execute(*db,
                QStringLiteral("UPDATE menutr_point SET kolv = ?, kolNv = ? WHERE IDM = ? AND id_product = ? AND "
                               "id_type_eating = ?"),
                { kilos, kilos, menuReqs[i], product, kids }));
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false);
    ASSERT_TRUE(issued);
    for (const bool gross : { true, false }) {
        const auto sheets = reports::RationControl(*db, *issued, gross);
        ASSERT_TRUE(sheets);
        const reports::RationGroupRow& row = sheets->at(0).rows.at(1);
        EXPECT_DOUBLE_EQ(row.perDay.at(3), 16.67);
        EXPECT_DOUBLE_EQ(row.average, 16.67);
        ASSERT_TRUE(row.deviation);
        EXPECT_DOUBLE_EQ(*row.deviation, -16.67);
    }
}

TEST_F(ReportsTest, RationControlLeavesOutTypesWithoutNormsAndProductsOutsideTheGroups)
{
    ASSERT_TRUE(Sql::execute(
        *db, QStringLiteral("DELETE FROM norms WHERE id_type_eating = ? OR id_product = ?"), { staff, egg }));
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false);
    ASSERT_TRUE(issued);
    const auto sheets = reports::RationControl(*db, *issued, true);
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 1u);
    EXPECT_DOUBLE_EQ(sheets->at(0).rows.at(1).perDay.at(0), 40);
}

// With the store kept, a menu-requirement whose expense is posted counts what the expense issued (net by
// its own net to gross); one without a posted expense, or any with the store not kept, what it asked for.
TEST_F(ReportsTest, RationControlCountsWhatThePostedExpenseIssued)
{
    expense(0, true, 1.5, 1); // kids 1.5 kg of the 3 asked for, staff 1 kg; no milk nor eggs
    // and 200 g more to the staff from a lot kept in grams: its own unit, not the product's.
    const qint64 grams = InsertRow(*db, QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("г") }, { QStringLiteral("koef"), 1 } });
    const qint64 gramLot = lot(potato, 500, {}, 0, 0.05, FirstDay.addDays(-10));
    ASSERT_TRUE(
        Sql::execute(*db, QStringLiteral("UPDATE storage SET id_ed_izmer = ? WHERE id = ?"), { grams, gramLot }));
    InsertRow(*db, QStringLiteral("expense"),
        { { QStringLiteral("id_expence_docum"),
              value(QStringLiteral("SELECT id_ex FROM menutr WHERE IDM = ?"), { menuReqs[0] }) },
            { QStringLiteral("id_storage"), gramLot }, { QStringLiteral("quantity"), 200 },
            { QStringLiteral("id_type_eating"), staff } });
    expense(1, false, 0.5, 0.5); // a draft issues nothing: the second day counts what was asked for
    struct Case {
        const char* name;
        bool storeKept, gross;
        qint64 type;
        int group, day;
        double perPerson;
    };
    const Case cases[] = {
        { "kids potato issued gross", true, true, kids, 0, 0, 150 },
        { "kids potato issued net", true, false, kids, 0, 0, 120 },
        { "staff potato issued net, in two units", true, false, staff, 0, 0, 240 },
        { "milk and eggs asked for, none issued", true, true, kids, 1, 0, 0 },
        { "a draft expense: as asked", true, true, kids, 0, 1, 300 },
        { "store not kept: as asked", false, false, kids, 0, 0, 240 },
        { "store not kept: milk and eggs as asked", false, true, kids, 1, 0, 90 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET VestSkl = ?"), { c.storeKept ? -1 : 0 }));
        // As the printed statement reads it, and as its first sheet shows it.
        const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false,
            c.storeKept ? reports::IssuedCount::ByPostedExpense : reports::IssuedCount::Requested);
        ASSERT_TRUE(issued);
        const auto sheets = reports::RationControl(*db, *issued, c.gross);
        ASSERT_TRUE(sheets);
        const reports::RationSheet& sheet = sheets->at(c.type == kids ? 0 : 1);
        EXPECT_DOUBLE_EQ(sheet.rows.at(size_t(c.group)).perDay.at(size_t(c.day)), c.perPerson);
        if (c.type != kids)
            continue;
        const auto book = sheets::readXlsx(reports::PrintRationControl(env.session(), FirstDay, LastDay, c.gross));
        ASSERT_TRUE(book);
        EXPECT_DOUBLE_EQ(book->sheet(0).value(10 + c.group, 4 + c.day).toDouble(), c.perPerson);
    }
}

TEST_F(ReportsTest, ChemicalCompositionOfADayIsTheDishCardsCompositionPerPortion)
{
    // The day's only dish: its card's values per 100 g of output, for a kid's portion of 200 g.
    const auto card = CalcCardNutrients(*db, &env.prompt(), dish);
    ASSERT_TRUE(card && card->stored);
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, false);
    ASSERT_TRUE(issued);
    const auto net = reports::ChemicalComposition(*db, *issued, true);
    ASSERT_TRUE(net);
    ASSERT_EQ(net->vitamins.size(), 1);
    ASSERT_EQ(net->types.size(), 2u);
    const reports::CompositionType& kidsPart = net->types.at(0);
    ASSERT_EQ(kidsPart.days.size(), 10u);
    const reports::NutrientAmounts& day = kidsPart.days.at(0).perPerson;
    EXPECT_NEAR(day.protein, card->protein * 2, 1e-9);
    EXPECT_NEAR(day.fat, card->fat * 2, 1e-9);
    EXPECT_NEAR(day.carbohyd, card->carbohyd * 2, 1e-9);
    EXPECT_NEAR(day.calories, card->calories * 2, 1e-9);
    ASSERT_EQ(card->vitamins.size(), 1);
    EXPECT_NEAR(day.vitamins.at(0), card->vitamins.at(0).kol * 2, 1e-9);
    // By hand: potato 240 g, milk 40 g, egg 50 g net.
    EXPECT_DOUBLE_EQ(day.protein, 12);
    EXPECT_DOUBLE_EQ(day.vitamins.at(0), 48);
    // Every day the same, so is the average; the kids have physiological norms, the staff none.
    EXPECT_DOUBLE_EQ(kidsPart.average.calories, 294.5);
    ASSERT_TRUE(kidsPart.norm);
    EXPECT_DOUBLE_EQ(kidsPart.norm->protein, 60);
    EXPECT_DOUBLE_EQ(kidsPart.norm->vitamins.at(0), 50);
    EXPECT_FALSE(net->types.at(1).norm);

    // Gross: 300 g of potato a kid, 600 g on the third day.
    const auto gross = reports::ChemicalComposition(*db, *issued, false);
    ASSERT_TRUE(gross);
    EXPECT_DOUBLE_EQ(gross->types.at(0).days.at(0).perPerson.protein, 13.2);
    EXPECT_DOUBLE_EQ(gross->types.at(0).days.at(2).perPerson.protein, 19.2);
    EXPECT_DOUBLE_EQ(gross->types.at(0).average.protein, 13.8);
}

// The bed-days' cost is the money of the expense documents, line by line: 6 kg at 10.005 (60.03) issued as 1 kg
// to each type on three days, each line 10.01 and the last what remains of the lot, 9.98. Added up per type
// (3 x 10.005) the figures would be 30.02 and 30.02, two kopecks over the documents' 60.03.
TEST_F(ReportsTest, TheBedDaysCostIsTheExpenseDocumentsTotals)
{
    const qint64 lotId = lot(potato, 6, {}, 0, 10.005, FirstDay.addDays(-10));
    double documents = 0;
    for (int day = 0; day < 3; ++day) {
        const qint64 doc = expenseDocument(FirstDay.addDays(day), true);
        for (const qint64 type : { kids, staff })
            InsertRow(*db, QStringLiteral("expense"),
                { { QStringLiteral("id_expence_docum"), doc }, { QStringLiteral("id_storage"), lotId },
                    { QStringLiteral("quantity"), 1 }, { QStringLiteral("id_type_eating"), type } });
        ASSERT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { doc, menuReqs[day] }));
        ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, doc, 2));
        documents += value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { doc }).toDouble();
    }
    EXPECT_DOUBLE_EQ(documents, 60.03);
    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, true);
    ASSERT_TRUE(issued);
    const auto report = reports::EaterDays(env.session(), *issued, false);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->rows.size(), 2u);
    EXPECT_DOUBLE_EQ(report->rows.at(0).cost, 30.03);
    EXPECT_DOUBLE_EQ(report->rows.at(1).cost, 30.00);
    EXPECT_DOUBLE_EQ(report->total.cost, 60.03);
}

TEST_F(ReportsTest, BedDaysAndTheirCostFollowThePostedExpensesAndThePlan)
{
    expense(0, true, 3, 1.5); // 150 and 75 roubles
    expense(1, false, 10, 10); // a draft issues nothing
    // Nor does a posted issue from the lot of a draft receipt.
    const qint64 draftLot = lot(potato, 100, {}, receipt(FirstDay, false), 50);
    const qint64 fromDraft = expenseDocument(FirstDay.addDays(2), true);
    InsertRow(*db, QStringLiteral("expense"),
        { { QStringLiteral("id_expence_docum"), fromDraft }, { QStringLiteral("id_storage"), draftLot },
            { QStringLiteral("quantity"), 10 }, { QStringLiteral("id_type_eating"), kids } });
    ASSERT_TRUE(
        Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { fromDraft, menuReqs[2] }));
    InsertRow(*db, QStringLiteral("PLSTOIM"),
        { { QStringLiteral("id_type_eating"), kids }, { QStringLiteral("pldate"), QStringLiteral("2026-01-01") },
            { QStringLiteral("stoim"), 1 } });
    InsertRow(*db, QStringLiteral("PLSTOIM"),
        { { QStringLiteral("id_type_eating"), kids }, { QStringLiteral("pldate"), QStringLiteral("2026-03-06") },
            { QStringLiteral("stoim"), 2 } });
    // A plan-menu of two planned days with the dish at breakfast.
    for (int d = 1; d <= 2; ++d) {
        const qint64 day = InsertRow(*db, QStringLiteral("days"),
            { { QStringLiteral("dname"), QStringLiteral("День %1").arg(d) },
                { QStringLiteral("id_type_menu"), menuType } });
        InsertRow(*db, QStringLiteral("plan_menu"),
            { { QStringLiteral("id_day"), day }, { QStringLiteral("id_eating"), breakfast },
                { QStringLiteral("id_card_recipes"), dish } });
    }
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE products SET plpris = 50")));

    const auto issued = reports::LoadIssuedRations(*db, FirstDay, LastDay, true);
    ASSERT_TRUE(issued);
    const auto report = reports::EaterDays(env.session(), *issued, true);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->rows.size(), 2u);
    const reports::EaterDaysRow& k = report->rows.at(0);
    const reports::EaterDaysRow& s = report->rows.at(1);
    EXPECT_DOUBLE_EQ(k.eaterDays, 145); // 10 + 11 + ... + 19
    EXPECT_DOUBLE_EQ(s.eaterDays, 40);
    EXPECT_DOUBLE_EQ(k.cost, 150);
    EXPECT_DOUBLE_EQ(s.cost, 75);
    EXPECT_DOUBLE_EQ(*k.costPerDay, 1.03);
    EXPECT_DOUBLE_EQ(*s.costPerDay, 1.88); // 1.875, half to even
    EXPECT_DOUBLE_EQ(report->total.eaterDays, 185);
    EXPECT_DOUBLE_EQ(*report->total.costPerDay, 1.22);
    // 1 a day to the 5th, then 2: (10 + 11 + 12 + 13) + 2 * (14 + ... + 19) = 244 over 145 bed-days.
    EXPECT_DOUBLE_EQ(*k.fixedPlan, 1.68);
    // The staff have no planned cost: no plan of 0 invented, for them nor for the total.
    EXPECT_FALSE(s.fixedPlan);
    EXPECT_FALSE(report->total.fixedPlan);
    const reports::Deviation d = reports::DeviationFrom(*k.costPerDay, *k.fixedPlan);
    EXPECT_DOUBLE_EQ(d.roubles, -0.65);
    EXPECT_DOUBLE_EQ(*d.percent, -38.69);
    EXPECT_FALSE(reports::DeviationFrom(1, 0).percent);
    // The plan-menu's day: its whole planned cost over its two days.
    const auto menuCost = PlanMenuCost(env.session(), menuType, kids, PlanMenuCostScope::PlanMenu);
    ASSERT_TRUE(menuCost && k.planMenu);
    EXPECT_GT(*k.planMenu, 0);
    EXPECT_DOUBLE_EQ(*k.planMenu, Rounding::roundEven(menuCost->PlanMenuCostTotal / 2, 2));
    // Every row has a plan-menu: the total's is theirs weighted by the eater-days.
    ASSERT_TRUE(s.planMenu && report->total.planMenu);
    EXPECT_DOUBLE_EQ(*report->total.planMenu, RoundToKopeck((*k.planMenu * 145 + *s.planMenu * 40) / 185));

    // Printed: where no plan exists it says so and shows no deviation.
    const auto book = sheets::readXlsx(reports::PrintCostDeviation(env.session(), FirstDay, LastDay));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    std::map<QString, int> rowOfType;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        rowOfType[sheet.text(r, 2)] = r;
    const int kidsRow = rowOfType[k.name.name];
    const int staffRow = rowOfType[s.name.name];
    ASSERT_GT(kidsRow, 0);
    ASSERT_GT(staffRow, 0);
    EXPECT_DOUBLE_EQ(sheet.value(kidsRow, 6).toDouble(), 1.68);
    EXPECT_DOUBLE_EQ(sheet.value(kidsRow, 7).toDouble(), -0.65);
    EXPECT_EQ(sheet.text(staffRow, 6), QStringLiteral("план не задан"));
    EXPECT_FALSE(sheet.value(staffRow, 7).isValid());
    EXPECT_FALSE(sheet.value(staffRow, 8).isValid());
    const int totalRow = staffRow + 1; // the staff's row is the last
    ASSERT_EQ(sheet.text(totalRow, 1), QStringLiteral("Итого"));
    EXPECT_DOUBLE_EQ(sheet.value(totalRow, 9).toDouble(), *report->total.planMenu);
    EXPECT_EQ(sheet.text(totalRow, 6), QStringLiteral("план не задан"));
}

TEST_F(ReportsTest, TheStatementIsAWorkbookLibreOfficeReads)
{
    const QString path = reports::PrintRationControl(env.session(), FirstDay, LastDay, false);
    ASSERT_FALSE(path.isEmpty());
    // The saved file is named, then the days the statement took.
    ASSERT_GE(env.prompt().messages.size(), 2);
    EXPECT_TRUE(env.prompt().messages.at(env.prompt().messages.size() - 2).text.contains(QFileInfo(path).fileName()));
    const QString days = env.prompt().messages.last().text;
    EXPECT_TRUE(days.startsWith(QStringLiteral("В ведомость вошли дни (10): ") + FirstDay.toString(u"dd.MM.yyyy")))
        << days.toStdString();
    EXPECT_TRUE(days.endsWith(LastDay.toString(u"dd.MM.yyyy") + u'.')) << days.toStdString();
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->sheetCount(), 2); // one per type of eaters
    const auto cells = LibreOfficeCells(path);
    if (!cells)
        GTEST_SKIP() << "LibreOffice is not installed";
    // The first group of the kids' sheet: its number, norm, first day, average and deviation.
    int row = 1;
    while (row < cells->size() && cellOf(*cells, row, 1) != QStringLiteral("1"))
        ++row;
    EXPECT_EQ(cellOf(*cells, row, 3), QStringLiteral("250"));
    EXPECT_EQ(cellOf(*cells, row, 4), QStringLiteral("240"));
    EXPECT_EQ(cellOf(*cells, row, 14), QStringLiteral("240"));
    EXPECT_EQ(cellOf(*cells, row, 15), QStringLiteral("-4"));
    EXPECT_EQ(cellOf(*cells, row + 1, 1), QStringLiteral("2"));
}

// On paper the ration control follows the published layout (no total column, the published caption of
// the average, "брутто" in the norm's and the quantities' captions, each whole), and the chemical
// composition gives its vitamins' unit.
TEST_F(ReportsTest, TheReportsReadOnPaperInThePublishedLayout)
{
    const QString ration = reports::PrintRationControl(env.session(), FirstDay, LastDay, true);
    ASSERT_FALSE(ration.isEmpty());
    const auto book = sheets::readXlsx(ration);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    QStringList captions;
    for (int column = 1; column <= sheet.lastColumn(); ++column)
        captions << sheet.value(8, column).toString();
    EXPECT_EQ(captions,
        QStringList({ "п/п", "Наименование группы пищевой продукции", "Норма продукции в граммах г (брутто)",
            "Количество пищевой продукции в брутто по дням в граммах на одного человека", "", "", "", "", "", "", "",
            "", "", "В среднем за неделю (10 дней)", "Отклонение от нормы в % (+/-)" }));
    EXPECT_EQ(sheet.value(3, 1).toString(), "Ведомость контроля за рационом питания с 02.03.2026 по 11.03.2026");
    const QString composition = reports::PrintChemicalComposition(env.session(), FirstDay, LastDay, true);
    ASSERT_FALSE(composition.isEmpty());
    const auto compositionBook = sheets::readXlsx(composition);
    ASSERT_TRUE(compositionBook);
    bool vitaminCaption = false;
    compositionBook->sheet(0).forEachCell([&](int, int, const sheets::Cell& cell) {
        vitaminCaption = vitaminCaption || cell.value.toString() == "C, мг";
    });
    EXPECT_TRUE(vitaminCaption);

    // Read cell by cell: a caption wrapped where the machine's font for the form's is wider reads whole.
    const auto pages = LibreOfficePrintedPages(ration, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_FALSE(pages->isEmpty());
    const QString first = pages->first().simplified();
    for (const char* whole : { "(брутто)", "Наименование", "продукции", "Отклонение", "неделю", "(10 дней)",
             "Режим питания", "Возрастная категория" })
        EXPECT_TRUE(first.contains(QString::fromUtf8(whole))) << whole;
    for (const QString& page : *pages) {
        EXPECT_FALSE(page.contains("Итого"));
        EXPECT_FALSE(page.contains("за период"));
        EXPECT_FALSE(page.contains("###"));
    }
}

// The reports as LibreOffice prints them with the fonts the setup installs: each at three quarters of its
// size or more on A4.
TEST_F(ReportsTest, EveryReportReadsOnA4AsLibreOfficePrintsIt)
{
    const PrintedForms forms {
        { "ration control", [&] { return reports::PrintRationControl(env.session(), FirstDay, LastDay, true); } },
        { "chemical composition",
            [&] { return reports::PrintChemicalComposition(env.session(), FirstDay, LastDay, true); } },
        { "bed-days", [&] { return reports::PrintEaterDays(env.session(), FirstDay, LastDay); } },
        { "cost deviation", [&] { return reports::PrintCostDeviation(env.session(), FirstDay, LastDay); } },
    };
    ExpectFormsReadableOnA4(forms);
}

// A season of menu-requirements: each type's table of the chemical composition runs over pages, every page
// it runs on to names the type and repeats the captions, and neither the average nor the signature stands
// on a page without the days above it.
TEST_F(ReportsTest, TheChemicalCompositionOfASeasonKeepsItsAverageAndSignatureWithItsDays)
{
    for (int i = 11; i < 60; ++i)
        saved(dayMenu(FirstDay.addDays(i), 10, 4));
    const QString path = reports::PrintChemicalComposition(env.session(), FirstDay, FirstDay.addDays(59), true);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    ASSERT_GE(breaks.size(), 2U);
    for (const int end : breaks) {
        EXPECT_TRUE(sheet.text(end + 1, 1).startsWith(QStringLiteral("Тип довольствующихся: "))) << end + 1;
        EXPECT_EQ(sheet.text(end + 2, 1), QStringLiteral("Дата")) << end + 2;
    }
    // Each average has a day above it on its page; the signature stands on the page of the last one.
    int average = 0;
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        if (sheet.text(row, 1) != QStringLiteral("В среднем за период"))
            continue;
        average = row;
        EXPECT_NE(sheet.text(row - 1, 1), QStringLiteral("Дата"))
            << "the average of row " << row << " without its days";
        EXPECT_TRUE(std::find(breaks.begin(), breaks.end(), row - 1) == breaks.end()) << row;
    }
    ASSERT_GT(average, 0);
    EXPECT_LT(breaks.back(), average) << "the signature stands on a page of its own";
}

TEST_F(ReportsTest, ReportsWithoutMenuRequirementsSaySoAndSaveNothing)
{
    const QDate empty(2025, 1, 1);
    for (const auto& print :
        { std::function<QString()>([&] { return reports::PrintRationControl(env.session(), empty, empty, true); }),
            std::function<QString()>(
                [&] { return reports::PrintChemicalComposition(env.session(), empty, empty, true); }),
            std::function<QString()>([&] { return reports::PrintEaterDays(env.session(), empty, empty); }),
            std::function<QString()>([&] { return reports::PrintCostDeviation(env.session(), empty, empty); }) }) {
        env.prompt().messages.clear();
        EXPECT_TRUE(print().isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages.at(0).text,
            QStringLiteral("За период с 01.01.2025 по 01.01.2025 нет меню-требований."));
    }
}

// A report is made as a report, and one that has nothing to show leaves no progress text behind.
TEST_F(ReportsTest, TheStatusBarNamesTheReportAndKeepsNoProgressText)
{
    ASSERT_TRUE(QDir(env.folder()).mkdir(QStringLiteral("Документы")));
    const QString progress = QStringLiteral("Идет создание печатной формы отчета.");
    struct Case {
        QDate from, to;
        QString last;
    } cases[] = {
        { FirstDay, FirstDay.addDays(11), QStringLiteral("Печатная форма отчета выполнена.") },
        { QDate(2025, 1, 1), QDate(2025, 1, 1), QString() },
    };
    for (const Case& c : cases) {
        for (const auto& print :
            { std::function<QString()>([&] { return reports::PrintRationControl(env.session(), c.from, c.to, true); }),
                std::function<QString()>([&] { return reports::PrintEaterDays(env.session(), c.from, c.to); }) }) {
            env.prompt().statuses.clear();
            static_cast<void>(print()); // the outcome is what the status bar says
            const QStringList& statuses = env.prompt().statuses;
            EXPECT_TRUE(statuses.filter(QStringLiteral("справочника")).isEmpty()) << statuses.join(u'|').toStdString();
            EXPECT_EQ(statuses.contains(progress), !c.last.isEmpty());
            EXPECT_EQ(statuses.value(statuses.size() - 1), c.last) << statuses.join(u'|').toStdString();
        }
    }
}

TEST(ReportPeriods, TheLastTenWorkingDaysEndOnOrBeforeToday)
{
    const QDate friday(2026, 12, 11);
    struct Case {
        int week;
        QDate today, start;
    } cases[] = {
        { 0, friday, QDate(2026, 11, 30) }, // Monday two weeks back to this Friday
        { 2, friday, QDate(2026, 12, 2) },
        { 0, QDate(2026, 12, 13), QDate(2026, 11, 30) }, // a Sunday: the Friday before ends the ten days
    };
    for (const Case& c : cases) {
        const QDate start = reports::LastTenWorkingDaysStart(c.today, c.week);
        EXPECT_EQ(start, c.start) << c.week;
        EXPECT_LE(TenWorkingDaysEnd(start, c.week), c.today);
    }
}

// The days told after the print are every sheet's days together, once each and in order.
TEST(RationControlDays, EverySheetsDaysOnceInOrder)
{
    reports::RationSheet kids, staff;
    kids.days = { QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 4) };
    staff.days = { QDate(2026, 12, 2), QDate(2026, 12, 3) };
    EXPECT_EQ(reports::RationControlDaysText({ kids, staff }),
        QStringLiteral("В ведомость вошли дни (4): 01.12.2026, 02.12.2026, 03.12.2026, 04.12.2026."));
    EXPECT_EQ(reports::RationControlDaysText({}), QStringLiteral("В ведомость не вошло ни одного дня."));
}

} // namespace
