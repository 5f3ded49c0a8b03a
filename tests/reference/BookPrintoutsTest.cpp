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
    EXPECT_EQ(sheet.value(5, 1), u"Картофель"_s);
    EXPECT_EQ(sheet.value(6, 1), 1.0);
    EXPECT_EQ(sheet.value(6, 2), u"01.03"_s);
    EXPECT_EQ(sheet.value(6, 3), u"31.05"_s);
    EXPECT_EQ(sheet.value(6, 4), 20.5);
    EXPECT_EQ(sheet.value(8, 1), u"Морковь"_s);
    EXPECT_EQ(sheet.value(9, 2), u"05.01"_s);
    EXPECT_EQ(sheet.value(9, 1), 3.0);
    EXPECT_EQ(sheet.edge(9, 4, sheets::Side::Bottom).weight, sheets::LineWeight::Medium);
}

TEST_F(BookPrintoutsTest, EmptyBooksAreRefused)
{
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM SEZON"_s));
    EXPECT_TRUE(PrintSeasonalLosses(env.session(), 0, 0, {}).isEmpty());
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM norms"_s));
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
