/*
 * Checks how a reference list or journal becomes a printed workbook, from the text of one cell to
 * the pages LibreOffice makes of it. The narrower tests fill a workbook in memory and read its
 * cells back. The wider ones hand a request to PrintReferenceList, which returns the path of the
 * saved file or an empty string when nothing was printed, and reopen that file with readXlsx. The
 * scripted prompt must be given its answers before the call that asks. Most checks rely on one
 * sheet layout: title in row 1, captions in row 3, data from row 4.
 */
#include "reference/ListPrint.h"
#include "money/Money.h"
#include "printing/ReportConvention.h"
#include "reference/ReferenceLayout.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"
#include "support/LibreOffice.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

TEST(ListPrint, ListTextsKeepWhatTheyAre)
{
    struct Case {
        const char* text;
        // Allows a conversion but does not promise one: "007" with true still ends up as text.
        bool asNumber;
        QVariant value;
    };
    // The comma is the decimal sign. A leading zero makes a text only when another digit follows
    // it, so "0" and "0,125" are numbers while "007" is not. In the last case the two characters
    // of the line break become a single space.
    const Case cases[] = {
        { "12,5", true, 12.5 },
        { "0,125", true, 0.125 },
        { "0", true, 0.0 },
        // A phone number or a code keeps its leading zero.
        { "007", true, u"007"_s },
        { "007", false, u"007"_s },
        { "12,5", false, u"12,5"_s },
        { "Капуста белокочанная", true, u"Капуста белокочанная"_s },
        { "две\r\nстроки", true, u"две строки"_s },
    };
    for (const Case& c : cases) {
        // A new workbook for each case, so that a cell left by the case before cannot satisfy the
        // check.
        sheets::Workbook book;
        WriteListText(book.activeSheet(), 4, 2, QString::fromUtf8(c.text), c.asNumber);
        // A QVariant holding a number never equals one holding a string in Qt 6, so this checks
        // the kind of the cell as well as its content.
        EXPECT_EQ(book.activeSheet().value(4, 2), c.value) << c.text << c.asNumber;
    }
}

// Money prints with its kopecks and a planned price with every decimal it has, by the field the column
// shows; any other figure, and a text in a money column, as the list text rule has it.
TEST(ListPrint, MoneyColumnsPrintTheirKopecks)
{
    struct Case {
        const char* field;
        const char* text;
        QVariant value;
        // An empty string means that the cell must carry no number format at all.
        QString format;
    };
    // The field picks the format and the text decides whether it applies. The field plpris gives
    // PriceFormat to 280 and 35,1234 alike, but "нет" stays a text without a format, and procNe
    // becomes a plain number.
    const Case cases[] = {
        { "sum", "0", 0.0, MoneyFormat },
        { "summ", "1234,5", 1234.5, MoneyFormat },
        { "cost", "20,4", 20.4, MoneyFormat },
        { "stoim", "7", 7.0, MoneyFormat },
        { "price", "3,25", 3.25, MoneyFormat },
        { "plpris", "280", 280.0, PriceFormat },
        { "plpris", "35,1234", 35.1234, PriceFormat },
        { "plpris", "нет", u"нет"_s, QString() },
        { "procNe", "12,5", 12.5, QString() },
    };
    for (const Case& c : cases) {
        sheets::Workbook book;
        WriteListFigure(book.activeSheet(), 4, 2, QString::fromUtf8(c.text), ListFigureOf(QString::fromUtf8(c.field)));
        EXPECT_EQ(book.activeSheet().value(4, 2), c.value) << c.field << ' ' << c.text;
        EXPECT_EQ(book.activeSheet().format(4, 2).numberFormat, c.format) << c.field << ' ' << c.text;
    }
}

// The journal of day menus prints its sums as money: its columns are the layout's, each printed by its field.
TEST(ListPrint, TheDayMenusJournalPrintsItsSumsAsMoney)
{
    TestEnvironment env;
    ListPrintRequest request;
    request.code = W::DayMenus;
    request.main.captions = { u"Статус"_s, u"Тип меню"_s, u"Дата"_s, u"Номер документа"_s, u"Сумма, руб."_s,
        u"Сформировано по:"_s, u"Комментарий"_s, u"id"_s };
    // The row has seven texts for eight captions, as the id has a caption but no text. The sum "0"
    // and the document number "5" are different values on purpose, so the checks below can tell
    // their cells apart.
    request.main.rows = { { u"Утверждено"_s, u"Общий"_s, u"02.12.2026"_s, u"5"_s, u"0"_s, u"x"_s, u"y"_s } };
    request.main.selected = { 0 };
    request.periodStart = QDate(2026, 12, 1);
    request.periodEnd = QDate(2026, 12, 31);
    env.prompt().answer(Prompt::Answer::Yes);
    const QString path
        = PrintReferenceList(env.session(), request, [](const QStringList&, const QString&) { return true; });
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    int found = 0;
    // The cells are found by value, not by a fixed column. The zero is the sum and must have the
    // money format; the five is the document number and must not have it.
    for (int column = 1; column <= 8; ++column) {
        if (sheet.value(4, column) == QVariant(0.0)) {
            ++found;
            EXPECT_EQ(sheet.format(4, column).numberFormat, MoneyFormat) << column;
        } else if (sheet.value(4, column) == QVariant(5.0)) {
            EXPECT_NE(sheet.format(4, column).numberFormat, MoneyFormat) << column;
        }
    }
    // Without this count the loop would also pass on a sheet where the sum is missing or was
    // written as text.
    EXPECT_EQ(found, 1);
}

TEST(ListPrint, RowsFollowTheSelection)
{
    EXPECT_EQ(PrintedRows(3, {}), QList<int> {});
    // One selected row is just where the cursor stands, so the whole list prints. Only two or more
    // selected rows narrow the print, and they come out in the list's order: { 4, 1 } gives 1, 4.
    EXPECT_EQ(PrintedRows(3, { 1 }), (QList<int> { 0, 1, 2 }));
    EXPECT_EQ(PrintedRows(5, { 4, 1 }), (QList<int> { 1, 4 }));
    // The choice is trimmed and then fitted to the number of columns. Missing places are filled
    // with 1, so a column the stored choice does not know is printed: " 10 " becomes "1011" for
    // four columns.
    EXPECT_EQ(NormalisedColumnChoice(u" 10 "_s, 4), u"1011"_s);
    // Places beyond the last column are cut off.
    EXPECT_EQ(NormalisedColumnChoice(u"101011"_s, 4), u"1010"_s);
    EXPECT_EQ(ColumnChoiceKey(W::PhysiologicalNorms), u"Spr38"_s);
}

TEST(ListPrint, UnchosenColumnsLeaveTheSheet)
{
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    ListSheet list;
    list.code = W::Suppliers;
    list.entry = *ListPrintEntryFor(W::Suppliers);
    // Six texts for six data columns. The phone number begins with a zero and has to reach the
    // sheet as text.
    list.rows = { { u"ООО Овощи"_s, u"Москва"_s, u"0951234567"_s, u"7701"_s, u"Иванов"_s, u"нет"_s } };
    list.dataColumns = 6;
    list.choice = u"1010"_s; // the 2nd and 4th unticked; the short choice prints the rest
    list.caption = u"Поставщики"_s;
    // For six columns the choice "1010" works as "101011", so Москва and 7701 drop out. The other
    // four texts close up behind the row number and fill columns 2 to 5 without a gap.
    FillListSheet(sheet, list);
    EXPECT_EQ(sheet.value(4, 1), 1.0);
    EXPECT_EQ(sheet.value(4, 2), u"ООО Овощи"_s);
    EXPECT_EQ(sheet.value(4, 3), u"0951234567"_s);
    EXPECT_EQ(sheet.value(4, 4), u"Иванов"_s);
    EXPECT_EQ(sheet.value(4, 5), u"нет"_s);
    EXPECT_FALSE(sheet.value(4, 6).isValid());
    EXPECT_EQ(sheet.value(1, 1), u"Поставщики"_s);
    EXPECT_TRUE(sheet.format(1, 1).bold);
    ASSERT_FALSE(sheet.merges().empty());
    // The title is merged over the columns that are really printed, the row number and four texts,
    // and not over all six data columns.
    EXPECT_EQ(sheet.merges().front(), (sheets::Range { 1, 1, 1, 5 }));
    // The medium outer border has to move in with the last printed column.
    EXPECT_EQ(sheet.edge(4, 5, sheets::Side::Right).weight, sheets::LineWeight::Medium);
}

TEST(ListPrint, StoreJournalsEndWithTheirTotal)
{
    struct Case {
        WindowState code;
        // Column on the sheet, counted from 1 with the row number in the first.
        int amountColumn;
        // Decimal places for the rounding; the format expected of the total shows as many.
        int digits;
        const char* format;
    };
    for (const Case& c : { Case { W::Receipts, 5, 2, "#0.00" }, Case { W::Orders, 6, 3, "#0.000" } }) {
        sheets::Workbook book;
        sheets::Worksheet& sheet = book.activeSheet();
        ListSheet list;
        list.code = c.code;
        list.entry = *ListPrintEntryFor(c.code);
        list.dataColumns = 7;
        list.roundingDigits = c.digits;
        for (const char* amount : { "10,25", "2,5" }) {
            QStringList row(7, u"x"_s);
            // Two less than the sheet column: one for the row number and one because the list
            // counts from 0. For the receipts, sheet column 5 is row[3].
            row[c.amountColumn - 2] = QString::fromUtf8(amount);
            list.rows << row;
        }
        FillListSheet(sheet, list);
        // The two rows take sheet rows 4 and 5, so the total stands in row 6, right below the
        // data.
        EXPECT_EQ(sheet.value(6, 1), u"ИТОГО"_s);
        // The amounts 10.25 and 2.5 and their sum have exact binary values, so comparing for
        // equality is sound here.
        EXPECT_EQ(sheet.value(6, c.amountColumn).toDouble(), 12.75);
        EXPECT_EQ(sheet.format(6, c.amountColumn).numberFormat, QString::fromUtf8(c.format));
        EXPECT_TRUE(sheet.format(6, c.amountColumn).bold);
        // The journals keep their template's title line.
        EXPECT_FALSE(sheet.value(1, 1).isValid());
    }
}

TEST(ListPrint, PrintedStoresAreSavedWithTheTemplate)
{
    TestEnvironment env;
    ListPrintRequest request;
    request.code = W::Stores;
    request.main.captions = { u"Наименование"_s, u"IDSS"_s };
    request.main.rows = { { u"Основной"_s }, { u"007"_s } };
    // A single selected row prints the whole list, which is why the second store is expected in
    // row 5.
    request.main.selected = { 0 };
    env.prompt().answer(Prompt::Answer::Yes);
    // No column chooser is passed: this print is settled by the one question answered above.
    const QString path = PrintReferenceList(env.session(), request, {});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), u"Справочник Склады.xlsx"_s);
    // Stops the test here if the count is wrong, since the next line reads the first question.
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(env.prompt().questions[0].text, u"Печатать справочник Склады?"_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.text(3, 2), u"Наименование"_s);
    EXPECT_EQ(sheet.value(4, 2), u"Основной"_s);
    // The list text rule holds in the saved file too: the name "007" comes back as text, while the
    // row number beside it is a number.
    EXPECT_EQ(sheet.value(5, 2), u"007"_s);
    EXPECT_EQ(sheet.value(5, 1), 2.0);
    EXPECT_EQ(sheet.value(1, 1), TableRegistry::TableListCaptions(W::Stores));
}

TEST(ListPrint, TheDetailListHasItsOwnColumnChoice)
{
    TestEnvironment env;
    ListPrintRequest request;
    request.code = W::Substitutions;
    request.main.captions = { u"Продукт"_s, u"Ед."_s, u"Код"_s, u"Группа"_s, u"id"_s };
    request.main.rows = { { u"Молоко"_s, u"л"_s, u"1"_s, u"Молочные"_s } };
    request.main.selected = { 0 };
    request.detail.captions = { u"Замена"_s, u"Ед."_s, u"Коэф."_s, u"id"_s };
    request.detail.rows = { { u"Кефир"_s, u"л"_s, u"1,1"_s } };
    request.detail.selected = { 0 };
    // The stored choice must be in place before the print reads it. "101" drops the second column
    // of the detail list, Ед.
    env.session().settings->setValue(Settings::User, u"Spr15"_s, u"101"_s);
    QStringList offered;
    env.prompt().answer(Prompt::Answer::Yes); // print without a template
    // Keeps the captions the chooser is offered and accepts the choice as it stands.
    const QString path = PrintReferenceList(env.session(), request, [&](const QStringList& captions, const QString&) {
        offered = captions;
        return true;
    });
    ASSERT_FALSE(path.isEmpty());
    // The chooser gets the captions of the detail list, not of the main one, without the id and
    // including the column that the stored choice leaves out.
    EXPECT_EQ(offered, (QStringList { u"Замена"_s, u"Ед."_s, u"Коэф."_s }));
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    // The detail list prints under the main row it belongs to, named by the first main caption and
    // that row's text.
    EXPECT_EQ(sheet.value(2, 1), u"Продукт: Молоко"_s);
    EXPECT_EQ(sheet.value(4, 2), u"Кефир"_s);
    // With Ед. dropped, the coefficient moves up to column 3 and column 4 stays empty.
    EXPECT_EQ(sheet.value(4, 3), 1.1);
    EXPECT_FALSE(sheet.value(4, 4).isValid());
}

TEST(ListPrint, RefusalsLeaveNoFile)
{
    TestEnvironment env;
    ListPrintRequest request;
    request.code = W::Stores;
    request.main.captions = { u"Наименование"_s, u"IDSS"_s };
    // With captions but no rows the print ends before any question, so no answer is scripted.
    EXPECT_TRUE(PrintReferenceList(env.session(), request, {}).isEmpty());
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Справочник пуст. Печать невозможна."_s });

    request.code = W::Suppliers;
    request.main.captions = { u"А"_s, u"Б"_s, u"В"_s, u"Г"_s, u"id"_s };
    request.main.rows = { { u"1"_s, u"2"_s, u"3"_s, u"4"_s } };
    // A chooser that returns false cancels the print: the path is empty and the status line says
    // so.
    EXPECT_TRUE(
        PrintReferenceList(env.session(), request, [](const QStringList&, const QString&) { return false; }).isEmpty());
    EXPECT_EQ(env.prompt().statuses.last(), u"Печатная форма не создана."_s);
}

// Every list that prints has its template, whose captions in row 3 stand over the columns the print
// fills: the row number, then the list's own columns in the list's order.
TEST(ListPrint, EveryTemplateCaptionsTheColumnsItsListPrints)
{
    LayoutContext context;
    context.currency = u"руб."_s;
    const ProgramFolder shipped;
    for (WindowState code : ReferenceCodes::all()) {
        const auto entry = ListPrintEntryFor(code);
        if (!entry || code == WindowState::Products)
            continue;
        // The template is looked up by a name built from the report words and the list's title, so
        // a changed title needs a renamed template.
        const QString base = ReportWordsFor(ReportKindForWindow(code)).file + entry->title + u" (шаблон)"_s;
        const auto book = sheets::readXlsx(ReportTemplatePath(shipped, base));
        ASSERT_TRUE(book) << base.toStdString();
        const ReferenceLayout layout = LayoutFor(code, context);
        // These two lists print their detail columns, so the captions are compared with the detail
        // part of the layout.
        const bool detail = code == WindowState::VitaminContents || code == WindowState::Substitutions;
        const QList<ColumnSpec>& columns = detail ? layout.detail.columns : layout.main.columns;
        // The pairs of merged columns of the nutrient shares.
        const int step = code == WindowState::NutrientDistributionShares ? 2 : 1;
        // The row number takes column 1 when the list has one and moves the list's own columns one
        // to the right.
        const int first = entry->numbered ? 2 : 1;
        const sheets::Worksheet& sheet = book->activeSheet();
        if (entry->numbered) {
            EXPECT_EQ(sheet.value(3, 1), u"№ п/п"_s) << base.toStdString();
        }
        // Both bounds matter: the entry says how many columns print, and the second keeps the
        // index inside the layout, whose last column is not compared. With a step of 2 and a row
        // number, the captions are looked for in columns 2, 4, 6 and so on.
        for (int i = 0; i < entry->columnCount && i + 1 < columns.size(); ++i)
            EXPECT_EQ(sheet.value(3, first + i * step).toString(), columns.at(i).caption)
                << base.toStdString() << " column " << i;
    }
    // The catalogue of products has two templates, told apart by a suffix. Here they only have to
    // exist and open.
    for (const char* suffix : { " все", " по выбранной группе" }) {
        const auto book = sheets::readXlsx(
            ReportTemplatePath(shipped, u"Справочник Продукты (шаблон)"_s, QString::fromUtf8(suffix)));
        ASSERT_TRUE(book) << suffix;
    }
}

// Every list as LibreOffice prints it from its template with the fonts the setup installs (the templates'
// Calibri 11): at three quarters of its size or more on A4, every column chosen.
TEST(ListPrint, EveryListReadsOnA4AsLibreOfficePrintsIt)
{
    TestEnvironment env;
    LayoutContext context;
    context.currency = u"руб."_s;
    // The two lists are filled in step, so a path and its name share an index.
    QStringList paths;
    QStringList names;
    // A failed ASSERT inside this lambda leaves only the lambda, so the loop below still goes on
    // to the remaining lists.
    const auto print = [&](WindowState code, const ListPrintEntry& entry) {
        SCOPED_TRACE(entry.title.toStdString());
        const ReferenceLayout layout = LayoutFor(code, context);
        const bool detail = code == WindowState::VitaminContents || code == WindowState::Substitutions;
        ListPrintRequest request;
        request.code = code;
        request.periodStart = QDate(2026, 3, 1);
        request.periodEnd = QDate(2026, 3, 31);
        request.filterChosen = true;
        request.filterText = u"Основная группа"_s;
        PrintedList list;
        for (const ColumnSpec& column : detail ? layout.detail.columns : layout.main.columns)
            list.captions << column.caption;
        list.captions << u"id"_s;
        for (int row = 0; row < 12; ++row) {
            QStringList texts;
            // Stops one short of the captions because the last one is the id, for which a row has
            // no text.
            for (int column = 0; column + 1 < list.captions.size(); ++column)
                texts << (column == 0 ? u"Наименование строки "_s + QString::number(row + 1) : u"12,5"_s);
            list.rows << texts;
        }
        list.selected = { 0 };
        request.main = list;
        if (detail)
            request.detail = list;
        // The count includes the id, so the limit of 4 means at most three columns of the list's
        // own. The answer is scripted only under this condition, so that it does not wait for a
        // later print.
        if (code != WindowState::Expenses && code != WindowState::Receipts && code != WindowState::WriteOffs
            && code != WindowState::Orders && list.captions.size() <= 4)
            env.prompt().answer(Prompt::Answer::Yes);
        paths << PrintReferenceList(env.session(), request, [](const QStringList&, const QString&) { return true; });
        names << entry.title;
        ASSERT_FALSE(paths.last().isEmpty()) << entry.title.toStdString();
    };
    for (WindowState code : ReferenceCodes::all()) {
        const auto entry = ListPrintEntryFor(code);
        // The catalogue of products and the planned days print from their windows' own requests.
        if (!entry || code == WindowState::Products || code == WindowState::PlannedDays)
            continue;
        print(code, *entry);
    }
    ExpectReadableOnA4(paths, names, u"Calibri"_s, 11);
}

// The catalogue of products (of every group and of the chosen one) and the planned days, each of pages
// down, as their windows ask for them: readable on A4 as LibreOffice prints them, the captions heading
// every page.
TEST(ListPrint, TheCatalogueAndThePlannedDaysReadOnA4)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const ReferenceData d = ReferenceData::fill(db);
    // The nutrients every new file takes part in the calculations with, besides the fixture's C and A.
    ASSERT_TRUE(Sql::execute(db, u"UPDATE vitamin SET ispCard = -1 WHERE id = ?"_s, { d.iron }));
    for (const char* name : { "B1", "B2", "Ca" })
        InsertRow(db, u"vitamin"_s,
            { { u"vname"_s, u"Витамин "_s + QString::fromUtf8(name) }, { u"shname"_s, QString::fromUtf8(name) },
                { u"ispCard"_s, -1 } });
    // Odd numbers go to the vegetables and even ones to the dairy group, 65 each, so the print of
    // one group is also long enough for the check of at least two pages.
    for (int i = 1; i <= 130; ++i)
        InsertRow(db, u"products"_s,
            { { u"pname"_s, u"Огурцы грунтовые свежие, сорт "_s + QString::number(i) },
                { u"id_product_group"_s, i % 2 ? d.vegetables : d.dairy }, { u"id_ed_izmer"_s, d.kg },
                { u"schif"_s, u"0"_s + QString::number(1000 + i) }, { u"protein"_s, 0.8 }, { u"fat"_s, 0.1 },
                { u"carbohyd"_s, 2.5 }, { u"calories"_s, 14 }, { u"time_storage"_s, 10 }, { u"time_period"_s, 2 },
                { u"rule_okr"_s, 3 }, { u"procNe"_s, 5 }, { u"plpris"_s, 120.5 } });
    env.prompt().messages.clear();
    env.prompt().questions.clear();

    const auto request = [](WindowState code) {
        ListPrintRequest r;
        r.code = code;
        r.filterChosen = true;
        return r;
    };
    QStringList paths;
    QStringList names;
    for (const bool allGroups : { true, false }) {
        // The request carries no captions or rows, only the group's text and key; the products
        // themselves come from the database.
        ListPrintRequest catalogue = request(WindowState::Products);
        catalogue.filterText = u"Овощи"_s;
        catalogue.filterKey = d.vegetables;
        // Yes prints every group, No only the chosen one.
        env.prompt().answer(allGroups ? Prompt::Answer::Yes : Prompt::Answer::No);
        paths << PrintReferenceList(env.session(), catalogue, {});
        names << (allGroups ? u"Продукты все"_s : u"Продукты по выбранной группе"_s);
    }
    ListPrintRequest days = request(WindowState::PlannedDays);
    days.filterText = u"Основное"_s;
    days.main.captions = { u"День"_s, u"id"_s };
    for (int i = 1; i <= 70; ++i)
        days.main.rows << QStringList { u"День "_s + QString::number(i) };
    days.main.selected = { 0 };
    env.prompt().answer(Prompt::Answer::Yes);
    paths << PrintReferenceList(env.session(), days, {});
    names << u"Плановые дни"_s;

    // The order of the prints matters: indexes 0 and 1 are the two catalogues and 2 is the planned
    // days, which the tests for i < 2 rely on.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        ASSERT_FALSE(paths.at(i).isEmpty());
        const auto book = sheets::readXlsx(paths.at(i));
        ASSERT_TRUE(book);
        const sheets::PageSetup& page = book->activeSheet().pageSetup();
        // Row 3 is set as the title row to repeat, which is what puts the captions on each page.
        EXPECT_EQ(page.titleFirstRow, 3);
        EXPECT_EQ(page.titleLastRow, 3);
        // The title stands on the first page; the page header names the book on every page.
        EXPECT_EQ(page.header, i < 2 ? u"Справочник Продукты"_s : u"Справочник Плановые дни"_s);
        const auto pages = LibreOfficePrintedPages(paths.at(i));
        // Skipping ends the whole test, so without LibreOffice only the page setup of the first
        // file has been checked by then.
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        // On a single page the check for repeated captions would prove nothing.
        ASSERT_GE(pages->size(), 2);
        const QString caption = i < 2 ? u"Наименование"_s : u"№ п/п"_s;
        for (const QString& text : *pages)
            EXPECT_TRUE(text.contains(caption)) << text.toStdString();
    }
    ExpectReadableOnA4(paths, names, u"Calibri"_s, 11);
}

// The first steps of a list's print: the menu-requirement journal and the outputs of dishes say where
// they are printed and end, the journal leaving the find card, the outputs closing it; the equipment
// by rooms prints without closing it; every other book closes it and goes on.
TEST(ListPrint, TheFirstStepsTellAndCloseTheFindCard)
{
    struct Case {
        WindowState code;
        bool goesOn;
        bool closesCard;
        // Null when the list prints without a message.
        const char16_t* message;
    };
    const Case cases[] = {
        { W::MenuRequirements, false, false,
            u"Для того, чтобы распечатать меню-требование выберите необходимый документ и откройте его." },
        { W::Outputs, false, true, u"Данные печатаются из справочника \"Блюда\"." },
        { W::RoomEquipment, true, false, nullptr },
        { W::Units, true, true, nullptr },
        { W::Norms, true, true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stateNumber(c.code));
        ScriptedPrompt prompt;
        int closed = 0;
        // The card is closed through the callback, so the counter shows both that it was closed
        // and that it happened only once.
        EXPECT_EQ(ListPrintOpening(prompt, c.code, [&] { ++closed; }), c.goesOn);
        EXPECT_EQ(closed, c.closesCard ? 1 : 0);
        EXPECT_TRUE(prompt.questions.isEmpty());
        // Has to stop on a wrong count, because the message is read by index below.
        ASSERT_EQ(prompt.messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(prompt.messages[0].text, QString::fromUtf16(c.message));
            EXPECT_EQ(prompt.messages[0].icon, Prompt::Icon::Information);
        }
    }
}

// The print key, an item of its drop-down without a printout of its own and the print command: where
// each leads, and what it asks or tells on the way. Both answers to the norms' Excel question end in the
// norms printout, the second through the print command, which prints the norms in that window.
TEST(ListPrint, TheWaysToAPrintout)
{
    const QString empty
        = u"Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ."_s;
    const QString excel = u"Печатать нормы питания в Excel?"_s;
    using A = std::optional<Prompt::Answer>;
    struct Case {
        const char* name;
        PrintWay way;
        WindowState code;
        // A positive number is a record, 0 a row without an id and -1 an empty list. The print
        // command goes ahead even with -1.
        qint64 recordId;
        // Left empty where the question must not be asked at all.
        A answer; // to the Excel question
        PrintStep step;
        bool emptyMessage;
    };
    // The key never asks. The menu item asks only for the norms and only on a row with an id; on a
    // row without one it goes straight to the print command. An empty norms list gives the message
    // for both key and item.
    const Case cases[] = {
        { "norms key", PrintWay::Key, W::Norms, 7, {}, PrintStep::Norms, false },
        { "norms key, empty list", PrintWay::Key, W::Norms, -1, {}, PrintStep::Nothing, true },
        { "key on a row without id", PrintWay::Key, W::FatKinds, 0, {}, PrintStep::Nothing, false },
        { "another book's key", PrintWay::Key, W::FatKinds, 3, {}, PrintStep::PrintCommand, false },
        { "norms item, Yes", PrintWay::MenuItem, W::Norms, 7, Prompt::Answer::Yes, PrintStep::Norms, false },
        { "norms item, No", PrintWay::MenuItem, W::Norms, 7, Prompt::Answer::No, PrintStep::PrintCommand, false },
        { "norms item, empty list", PrintWay::MenuItem, W::Norms, -1, {}, PrintStep::Nothing, true },
        { "norms item on a row without id", PrintWay::MenuItem, W::Norms, 0, {}, PrintStep::PrintCommand, false },
        { "journal item", PrintWay::MenuItem, W::VitaminJournal, 4, {}, PrintStep::Nothing, false },
        { "another book's item", PrintWay::MenuItem, W::FryingKinds, 4, {}, PrintStep::PrintCommand, false },
        { "norms command", PrintWay::Command, W::Norms, -1, {}, PrintStep::Norms, false },
        { "another book's command", PrintWay::Command, W::FatKinds, -1, {}, PrintStep::PrintCommand, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        // The answer is tied to the exact wording of the question.
        if (c.answer)
            prompt.answer(*c.answer, excel);
        EXPECT_EQ(PrintWayStep(prompt, c.way, c.code, c.recordId), c.step);
        EXPECT_EQ(prompt.questions.size(), c.answer ? 1 : 0);
        if (c.answer) {
            // Using value(0) instead of an index gives a default entry when no question was asked,
            // so a failed count above does not turn into a crash.
            EXPECT_EQ(prompt.questions.value(0).icon, Prompt::Icon::Question);
        }
        EXPECT_EQ(prompt.messageTexts(), c.emptyMessage ? QStringList { empty } : QStringList {});
        // An answer still waiting would mean that the expected question never came.
        EXPECT_FALSE(prompt.pendingAnswers());
    }
}

} // namespace
