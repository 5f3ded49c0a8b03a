/*
 * Prints the two reference books, seasonal losses and norms, from a test database and reads the
 * saved workbooks back to check cells, page breaks and legibility. Where a printout asks
 * questions, the answers are queued through prompt() before the call, in the order the questions
 * come. The print functions return the path of the workbook, or an empty string when they refuse,
 * and the refusal texts collect in prompt(). The last test needs neither database nor prompt: it
 * only checks that the template files exist and open.
 */
#include "reference/BookPrintouts.h"
#include "ReferenceDbTest.h"
#include "printing/ReportConvention.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/PrintedScale.h"

#include "SourceDataDir.h"
#include <QFileInfo>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using BookPrintoutsTest = ReferenceDbTest;

TEST_F(BookPrintoutsTest, SeasonalLossesGroupThePeriodsUnderTheirProducts)
{
    // The fixture's own periods must go first, or they would shift the fixed row numbers checked
    // below. Months in this table count from 0, so a stored day 1 and month 2 print as 01.03, and
    // 31 and 4 as 31.05.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM SEZON"_s));
    for (const auto& [product, day, month, endDay, endMonth, percent] : { std::tuple { d.potato, 1, 2, 31, 4, 20.5 },
             std::tuple { d.potato, 1, 8, 30, 10, 10.0 }, std::tuple { d.carrot, 5, 0, 28, 1, 15.0 } })
        insert(u"SEZON"_s,
            { { u"id_PRODUCT"_s, product }, { u"DAY_N"_s, day }, { u"MES_N"_s, month }, { u"DAY_O"_s, endDay },
                { u"MES_O"_s, endMonth }, { u"PROZ"_s, percent } });
    prompt().answer(Prompt::Answer::Yes); // all products
    prompt().answer(Prompt::Answer::Yes); // without a template
    const QString path = PrintSeasonalLosses(env.session(), 0, 0, {});
    EXPECT_EQ(QFileInfo(path).fileName(), u"Справочник  Сезонные проценты потерь  все.xlsx"_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(1, 1), u"Сезонные проценты потерь"_s);
    // Captions end in row 4. The potato's name takes row 5 and its two periods rows 6 and 7, so
    // the carrot's name falls in row 8 and its period in row 9.
    EXPECT_EQ(sheet.value(5, 1), u"Картофель"_s);
    EXPECT_EQ(sheet.value(6, 1), 1.0);
    EXPECT_EQ(sheet.value(6, 2), u"01.03"_s);
    EXPECT_EQ(sheet.value(6, 3), u"31.05"_s);
    EXPECT_EQ(sheet.value(6, 4), 20.5);
    EXPECT_EQ(sheet.value(8, 1), u"Морковь"_s);
    EXPECT_EQ(sheet.value(9, 2), u"05.01"_s);
    // Numbering runs on across products: the carrot's only period is the third in the book.
    EXPECT_EQ(sheet.value(9, 1), 3.0);
    EXPECT_EQ(sheet.edge(9, 4, sheets::Side::Bottom).weight, sheets::LineWeight::Medium);
}

TEST_F(BookPrintoutsTest, EmptyBooksAreRefused)
{
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM SEZON"_s));
    // No answer is queued here: the refusal has to come without one.
    EXPECT_TRUE(PrintSeasonalLosses(env.session(), 0, 0, {}).isEmpty());
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
    // Yes takes all types and No the chosen one; each scope has its own refusal text, hence two
    // calls on the same empty table.
    prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(PrintNorms(env.session(), 2, d.kids, u"Дети"_s, 0).isEmpty());
    prompt().answer(Prompt::Answer::No);
    EXPECT_TRUE(PrintNorms(env.session(), 2, d.kids, u"Дети"_s, 0).isEmpty());
    EXPECT_EQ(prompt().messageTexts(),
        (QStringList { u"Справочник пуст. Печать невозможна."_s, u"Нет данных в справочнике. Печать невозможна."_s,
            u"Для выбранного типа довольствующихся нет данных в справочнике. Печать невозможна."_s }));
}

TEST_F(BookPrintoutsTest, NormsOfTheChosenType)
{
    prompt().answer(Prompt::Answer::No); // the chosen type
    prompt().answer(Prompt::Answer::Yes); // without a template
    const QString path = PrintNorms(env.session(), 2, d.kids, u"Дети"_s, 3);
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(2, 1), u"Тип довольствующихся: Дети"_s);
    EXPECT_EQ(sheet.value(4, 1), 1.0);
    EXPECT_TRUE(sheet.value(4, 4).isValid());
}

// Both books of many groups (types of eaters, products), their names short or of many words: the captions
// head every page, no page ends with a group's name, and a page that begins inside a group names it again,
// continued.
TEST_F(BookPrintoutsTest, EveryPageOfBothBooksNamesTheGroupItContinues)
{
    for (int n = 1; n <= 40; ++n) {
        const QString name = (n % 2 ? u"Взрослые %1"_s : u"Взрослые пациенты, щадящая диета, отделение номер %1"_s)
                                 .arg(n, 2, 10, QChar(u'0'));
        const qint64 type = insert(u"type_eating"_s,
            { { u"ename"_s, name }, { u"shname"_s, u"В%1"_s.arg(n) }, { u"status"_s, -1 },
                { u"id_type_menu"_s, d.menuType } });
        const qint64 product = insert(u"products"_s,
            { { u"pname"_s, name }, { u"id_product_group"_s, d.vegetables }, { u"id_ed_izmer"_s, d.kg } });
        // Groups get from 2 lines (n = 7) to 8 (n = 6), so that page ends fall at different places
        // within a group.
        for (int i = 0; i < 2 + n % 7; ++i) {
            insert(u"norms"_s,
                { { u"id_type_eating"_s, type }, { u"id_product"_s, d.potato }, { u"gname"_s, u"Картофель"_s },
                    { u"norm"_s, 100 + i } });
            // At most i = 7 here, so each period lies in a month of its own, January to August,
            // and a product's periods do not overlap.
            insert(u"SEZON"_s,
                { { u"id_PRODUCT"_s, product }, { u"DAY_N"_s, 1 }, { u"MES_N"_s, i % 12 }, { u"DAY_O"_s, 28 },
                    { u"MES_O"_s, i % 12 }, { u"PROZ"_s, 10.5 } });
        }
    }
    prompt().answer(Prompt::Answer::Yes); // all products
    const QString losses = PrintSeasonalLosses(env.session(), 0, 0, {});
    prompt().answer(Prompt::Answer::Yes); // all types
    const QString norms = PrintNorms(env.session(), 2, d.kids, u"Дети"_s, 3);
    // The number is the row of column captions, the single row repeated on each page: 4 for
    // losses, 3 for norms, matching the rows used in the tests above.
    for (const auto& [path, heads] : { std::pair { losses, 4 }, std::pair { norms, 3 } }) {
        SCOPED_TRACE(path.toStdString());
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        // A break holds the last row of a page, so the next page begins at that row plus one.
        const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
        EXPECT_GE(breaks.size(), 2U);
        EXPECT_EQ(sheet.pageSetup().titleFirstRow, heads);
        EXPECT_EQ(sheet.pageSetup().titleLastRow, heads);
        // A group's name: a text in the first column, bold.
        const auto named
            = [&](int row) { return sheet.value(row, 1).typeId() == QMetaType::QString && sheet.format(row, 1).bold; };
        for (const int end : breaks) {
            EXPECT_FALSE(named(end)) << "a page ends with " << sheet.text(end, 1).toStdString();
            // A page may begin only with a group's name, whether new or continued. The failure is
            // recorded without leaving the loop, so the remaining breaks are still checked.
            if (!named(end + 1)) {
                ADD_FAILURE() << "a page begins with " << sheet.text(end + 1, 1).toStdString();
                continue;
            }
            // Continued, or a group of its own beginning.
            if (named(end + 1) && sheet.text(end + 1, 1).endsWith(u" (продолжение)"_s)) {
                // Walks up from the page's last row to the nearest name, stopping at the captions.
                // With a break after row 40 and a name in row 37, row 41 must read as row 37 plus
                // the suffix. This relies on a group crossing no more than one break, since a name
                // already continued would be expected to carry the suffix twice.
                int above = end;
                while (above > heads && !named(above))
                    --above;
                EXPECT_EQ(sheet.text(end + 1, 1), sheet.text(above, 1) + u" (продолжение)"_s);
            }
        }
    }
}

// Both books as LibreOffice prints them from their templates with the fonts the setup installs (the
// templates' Calibri 11): at three quarters of their size or more on A4.
TEST_F(BookPrintoutsTest, BothBooksReadOnA4AsLibreOfficePrintsThem)
{
    prompt().answer(Prompt::Answer::Yes); // all products
    const QString losses = PrintSeasonalLosses(env.session(), 0, 0, {});
    prompt().answer(Prompt::Answer::Yes); // all types
    const QString norms = PrintNorms(env.session(), 2, d.kids, u"Дети"_s, 3);
    ASSERT_FALSE(losses.isEmpty());
    ASSERT_FALSE(norms.isEmpty());
    ExpectReadableOnA4({ losses, norms }, { u"seasonal losses"_s, u"norms"_s }, u"Calibri"_s, 11);
}

// The books' own printouts have their templates among the shipped ones, for both scopes: a user of a
// fresh program folder is never asked to print without one.
TEST(BookPrintoutTemplates, AreShipped)
{
    // Two books by two scopes make four files; the second suffix is the one that also ends the
    // file name of a printout of all products.
    for (const QString& base :
        { u"Справочник Нормы питания (шаблон)"_s, u"Справочник Сезонные проценты потерь (шаблон)"_s })
        for (const QString& suffix : { QString(), u" все"_s }) {
            const QString path
                = QStringLiteral(EDOKRON_BUILD_DATA_DIR "/Шаблоны/") + ReportTemplateFileName(base, suffix);
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            const auto book = sheets::readXlsx(path);
            EXPECT_TRUE(book) << path.toStdString();
        }
}

} // namespace
