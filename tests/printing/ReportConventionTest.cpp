#include "printing/ReportConvention.h"
#include "money/Money.h"
#include "printing/MoneyCells.h"
#include "runstate/ProgramFolder.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString storesTemplate = u"Справочник Склады (шаблон)"_s;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ReportConvention, KindWordsFollowTheWindow)
{
    EXPECT_EQ(ReportWordsFor(ReportKindForWindow(WindowState::Receipts)).closing, u"журнала документов "_s);
    EXPECT_EQ(ReportWordsFor(ReportKindForWindow(WindowState::Receipts)).file, u"Журнал документов "_s);
    EXPECT_EQ(ReportWordsFor(ReportKindForWindow(WindowState::StockLots)).closing, u"отчета "_s);
    EXPECT_EQ(ReportWordsFor(ReportKindForWindow(WindowState::Products)).closing, u"справочника "_s);
    EXPECT_EQ(ReportWordsFor(ReportKindForWindow(WindowState::Products)).progress, u"справочника."_s);
}

TEST(ReportConvention, FirstFreeResultName)
{
    TestEnvironment env;
    const QString folder = env.folder();
    EXPECT_EQ(FirstFreeResultName(folder, u"Справочник Склады"_s), u"Справочник Склады.xlsx"_s);
    touch(QDir(folder).filePath(u"Справочник Склады.xlsx"_s));
    touch(QDir(folder).filePath(u"Справочник Склады (1).xlsx"_s));
    EXPECT_EQ(FirstFreeResultName(folder, u"Справочник Склады"_s), u"Справочник Склады (2).xlsx"_s);
    EXPECT_EQ(FirstFreeResultName(folder, u"Справочник Продукты по группе Овощи: ранние/поздние"_s),
        u"Справочник Продукты по группе Овощи  ранние поздние.xlsx"_s);
}

// A name longer than the file system takes (255 bytes of UTF-8) keeps the form's own words at its start and its
// period at its end, the long name between them shortened between characters; an ordinary name stays as it is.
TEST(ReportConvention, AResultNameKeepsWithinWhatTheFileSystemTakes)
{
    TestEnvironment env;
    const QString folder = env.folder();
    const QString store = u"Склад продуктов питания пищеблока главного корпуса (кладовая сухих продуктов и "
                          u"холодильные камеры)"_s;
    const QString period = u"с 01.12.2026 по 15.12.2026"_s;
    const QString okud = u"Накопительная ведомость по приходу продуктов питания (ОКУД 0504037) "_s;
    const struct {
        const char* what;
        QString base;
        QString starts;
        QString ends;
    } cases[] = {
        { "an ordinary store", okud + u"Основной "_s + period, okud + u"Основной "_s + period, {} },
        { "a store of 98 characters", okud + store + u' ' + period, okud, period },
        { "a supplier of 200 characters", u"Карточка поставщика "_s + QString(200, u'Ж'), u"Карточка поставщика "_s,
            {} },
        // Characters of four bytes are never cut in two.
        { "a name of emoji", u"Справочник Продукты по группе "_s + QString::fromUtf8("\xF0\x9F\x8D\x8E").repeated(80),
            u"Справочник Продукты по группе "_s, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = FirstFreeResultName(folder, c.base);
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
        EXPECT_TRUE(name.startsWith(c.starts)) << name.toStdString();
        EXPECT_TRUE(name.endsWith(c.ends + u".xlsx"_s)) << name.toStdString();
        if (c.base.toUtf8().size() + 5 <= 255)
            EXPECT_EQ(name, c.base + u".xlsx"_s);
        else
            EXPECT_TRUE(name.contains(u"…"_s)) << name.toStdString();
        // The next one beside it keeps within the limit with its counter.
        touch(QDir(folder).filePath(name));
        const QString next = FirstFreeResultName(folder, c.base);
        EXPECT_LE(next.toUtf8().size(), 255);
        EXPECT_TRUE(next.endsWith(c.ends + u" (1).xlsx"_s)) << next.toStdString();
        for (qsizetype i = 0; i < next.size(); ++i)
            EXPECT_FALSE(next[i].isHighSurrogate() && (i + 1 == next.size() || !next[i + 1].isLowSurrogate()));
    }
}

TEST(ReportConvention, ResultsGoToDocumentsWhenThatFolderExists)
{
    TestEnvironment env;
    EXPECT_EQ(ReportResultsFolder(env.session().folder), env.folder());
    ASSERT_TRUE(QDir(env.folder()).mkdir(u"Документы"_s));
    EXPECT_EQ(ReportResultsFolder(env.session().folder), env.file(u"Документы"_s));
}

TEST(ReportConvention, MissingTemplateAsksAndNoEndsThePrint)
{
    TestEnvironment env;
    const QString question = u"Шаблон справочника не найден! Он должен находиться в файле \"Справочник Нет такого "
                             u"(шаблон) все.xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"_s;
    env.prompt().answer(Prompt::Answer::No);
    EXPECT_EQ(CheckReportTemplate(env.prompt(), env.session().folder, u"Справочник Нет такого (шаблон)"_s, u" все"_s,
                  ReportKind::ReferenceBook),
        TemplateCheck::Cancelled);
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(env.prompt().questions[0].text, question);
    EXPECT_EQ(env.prompt().questions[0].icon, Prompt::Icon::Warning);
    EXPECT_EQ(env.prompt().questions[0].defaultAnswer, Prompt::Answer::No);
    EXPECT_TRUE(env.prompt().statuses.isEmpty());

    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_EQ(CheckReportTemplate(env.prompt(), env.session().folder, u"Справочник Нет такого (шаблон)"_s, u" все"_s,
                  ReportKind::ReferenceBook),
        TemplateCheck::WithoutTemplate);
    // The shipped template is found without a question.
    EXPECT_EQ(CheckReportTemplate(env.prompt(), env.session().folder, storesTemplate, {}, ReportKind::ReferenceBook),
        TemplateCheck::Found);
    EXPECT_EQ(env.prompt().questions.size(), 2);
}

// A form that cannot be made without its template refuses in its own words: the menu-requirement's
// forms name it with a capital and, but for one, leave out the final full stop.
TEST(ReportConvention, AMissingRequiredTemplateRefusesThePrint)
{
    const QString place = u"не найден! Он должен находиться в файле \"Нет такого.xlsx\" в папке \"Шаблоны\""_s;
    const struct {
        ReportKind kind;
        FinalStop stop;
        QString text;
    } cases[] = {
        { ReportKind::StockReport, FinalStop::Kept, u"Шаблон отчета "_s + place + u". Печать невозможна."_s },
        { ReportKind::MenuRequirement, FinalStop::Left,
            u"Шаблон Меню-требования "_s + place + u". Печать невозможна"_s },
        { ReportKind::MenuRequirement, FinalStop::Kept,
            u"Шаблон Меню-требования "_s + place + u". Печать невозможна."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TestEnvironment env;
        EXPECT_FALSE(RequireReportTemplate(env.prompt(), env.session().folder, u"Нет такого"_s, c.kind, c.stop));
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text, c.text);
        EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Warning);
        EXPECT_TRUE(RequireReportTemplate(env.prompt(), env.session().folder, storesTemplate, c.kind, c.stop));
        EXPECT_EQ(env.prompt().messages.size(), 1);
    }
}

TEST(ReportConvention, TheShippedTemplateIsReadIntoTheWorkbook)
{
    TestEnvironment env;
    const auto book = StartReportWorkbook(
        env.prompt(), ReportTemplatePath(env.session().folder, storesTemplate), ReportKind::ReferenceBook);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.text(3, 1), u"№ п/п"_s);
    EXPECT_EQ(sheet.text(3, 2), u"Наименование"_s);
    EXPECT_TRUE(sheet.format(3, 2).bold);
    EXPECT_EQ(sheet.edge(3, 2, sheets::Side::Right).weight, sheets::LineWeight::Medium);
    EXPECT_EQ(sheet.pageSetup().titleFirstRow, 3);
    EXPECT_EQ(env.prompt().statuses,
        (QStringList {
            u"Идет создание печатной формы справочника."_s, u"Идет создание печатной формы справочника."_s }));
}

TEST(ReportConvention, WithoutATemplateTheWorkbookIsBlank)
{
    TestEnvironment env;
    for (const QString& path : { env.file(u"нет такого.xlsx"_s), QString() }) {
        env.prompt().statuses.clear();
        const auto book = StartReportWorkbook(env.prompt(), path, ReportKind::DocumentJournal);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->sheetCount(), 1);
        EXPECT_EQ(book->activeSheet().lastRow(), 0);
        EXPECT_EQ(env.prompt().statuses,
            (QStringList { u"Идет создание печатной формы журнала документов."_s, u"Создаем рабочий лист"_s,
                u"Идет создание печатной формы журнала документов."_s }));
        EXPECT_TRUE(env.prompt().messages.isEmpty());
    }
}

// A damaged template ends the print with the reason in Russian: a form on a blank workbook would pass
// for the template's. The person's own template is named as not used.
TEST(ReportConvention, ADamagedTemplateEndsThePrintAndSaysWhy)
{
    TestEnvironment env;
    ASSERT_TRUE(QDir(env.folder()).mkpath(u"Шаблоны"_s));
    for (const QByteArray& bytes : { QByteArray(), QByteArray("PK\x03\x04 not really an archive") }) {
        QFile file(env.file(u"Шаблоны/"_s + storesTemplate + u".xlsx"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QString broken = ReportTemplatePath(env.session().folder, storesTemplate);
        ASSERT_EQ(broken, file.fileName());
        env.prompt().messages.clear();
        env.prompt().statuses.clear();
        EXPECT_FALSE(StartReportWorkbook(env.prompt(), broken, ReportKind::ReferenceBook));
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text,
            u"Шаблон \""_s + broken
                + u"\" не удалось прочитать: файл поврежден или не является книгой Excel (.xlsx). Печатная форма "
                  "справочника не выполнена. Это ваш шаблон из папки программы \"Шаблоны\": он не использован. "
                  "Исправьте или удалите его, чтобы использовался шаблон, поставляемый с программой."_s);
        EXPECT_EQ(env.prompt().statuses.last(), u"Печатная форма справочника не выполнена."_s);
    }
}

TEST(ReportConvention, TheSheetIsNamedWithinThirtyOneCharacters)
{
    TestEnvironment env;
    auto book = std::make_unique<sheets::Workbook>();
    ASSERT_TRUE(book->activeSheet().setValue(1, 1, u"данные"_s));
    NameReportSheet(env.prompt(), book, u"Типы меню: Диеты и очень длинное продолжение названия"_s);
    EXPECT_EQ(book->activeSheet().name(), u"Типы меню Диеты и очень длинное"_s);
    EXPECT_EQ(book->activeSheet().text(1, 1), u"данные"_s);
    // A name the sheet cannot take: the print goes on in a further blank workbook.
    NameReportSheet(env.prompt(), book, u"[архив]"_s);
    EXPECT_EQ(book->activeSheet().lastRow(), 0);
    EXPECT_EQ(env.prompt().statuses, QStringList { u"Создаем рабочий лист"_s });
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

// A template whose other sheet already has the form's sheet name is left aside, and the person is told.
TEST(ReportConvention, ATemplateLeftAsideForTheSheetNameIsSaid)
{
    TestEnvironment env;
    auto book = std::make_unique<sheets::Workbook>();
    ASSERT_TRUE(book->addSheet(u"Склады"_s));
    ASSERT_TRUE(book->activeSheet().setValue(1, 1, u"шапка шаблона"_s));
    NameReportSheet(env.prompt(), book, u"Склады"_s);
    EXPECT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->activeSheet().lastRow(), 0);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Шаблон печатной формы не использован: лист \"Склады\" нельзя назвать так в этом шаблоне "
                      "(такой лист в нем уже есть). Печатная форма сделана без шаблона."_s });
}

TEST(ReportConvention, ASavedPrintIsReportedAndOpened)
{
    TestEnvironment env;
    sheets::Workbook book;
    ASSERT_TRUE(book.activeSheet().setValue(1, 1, u"Склад № 1"_s));
    QStringList opened;
    ASSERT_TRUE(SaveReport(env.prompt(), book, env.folder(), u"Справочник Склады.xlsx"_s, ReportKind::ReferenceBook,
        [&](const QString& path) {
            opened << path;
            return true;
        }));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            u"Печатная форма справочника выполнена и сохранена в файле \"Справочник Склады.xlsx\" в папке \""_s
            + QDir::toNativeSeparators(env.folder()) + u"\"."_s });
    EXPECT_EQ(env.prompt().statuses, QStringList { u"Печатная форма справочника выполнена."_s });
    const QString path = env.file(u"Справочник Склады.xlsx"_s);
    EXPECT_EQ(opened, QStringList { path });
    const auto back = sheets::readXlsx(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->activeSheet().text(1, 1), u"Склад № 1"_s);
    EXPECT_EQ(QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files | QDir::Hidden),
        QStringList { u"Справочник Склады.xlsx"_s });
}

// Every form goes through the one save: a name cut at its unit and a wrapped caption in a row too low for
// it read whole in the saved file, on every sheet, whichever form laid them out.
TEST(ReportConvention, TheSaveMakesEveryNameAndCaptionReadWhole)
{
    TestEnvironment env;
    sheets::Workbook book;
    book.setDefaultFont(u"Arial"_s, 10);
    static_cast<void>(book.addSheet(u"Второй"_s));
    for (int s = 0; s < book.sheetCount(); ++s) {
        sheets::Worksheet& sheet = book.sheet(s);
        sheet.setColumnWidth(1, 20);
        sheet.setColumnWidth(2, 8);
        ASSERT_TRUE(sheet.setValue(1, 1, u"Горох шлифованный колотый 1 сорт (партия 3кг)"_s));
        ASSERT_TRUE(sheet.setValue(1, 2, u"кг"_s));
        ASSERT_TRUE(sheet.setValue(2, 1, u"Энергетическая ценность блюда, ккал"_s));
        sheet.setWrap(sheets::Range::cell(2, 1), true);
        sheet.setRowHeight(2, 12.75);
    }
    ASSERT_TRUE(SaveReport(env.prompt(), book, env.folder(), u"Остатки.xlsx"_s, ReportKind::StockReport));
    const auto back = sheets::readXlsx(env.file(u"Остатки.xlsx"_s));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sheetCount(), 2);
    for (int s = 0; s < back->sheetCount(); ++s) {
        const sheets::Worksheet& sheet = back->sheet(s);
        EXPECT_TRUE(sheet.format(1, 1).wrap) << s;
        EXPECT_GE(sheet.rowHeight(1), 3 * 12.0) << s;
        EXPECT_GE(sheet.rowHeight(2), 2 * 12.0) << s;
    }
}

// A column made just wide enough for a caption's longest word comes back from the file a little narrower, as
// the file keeps whole pixels: the save measures the caption at the width the file keeps, the word broken over
// the lines the printed row then needs.
TEST(ReportConvention, TheSaveMeasuresTextsAtTheWidthsTheFileKeeps)
{
    TestEnvironment env;
    sheets::Workbook book;
    book.setDefaultFont(u"Arial"_s, 11);
    sheets::Worksheet& sheet = book.activeSheet();
    sheet.setColumnWidth(1, 14.6);
    ASSERT_TRUE(sheet.setValue(1, 1, u"Тип довольствующегося"_s));
    sheet.setFontSize(sheets::Range::cell(1, 1), 8);
    sheet.setBold(sheets::Range::cell(1, 1), true);
    sheet.setWrap(sheets::Range::cell(1, 1), true);
    sheet.setRowHeight(1, 22.8);
    ASSERT_TRUE(SaveReport(env.prompt(), book, env.folder(), u"Шапка.xlsx"_s, ReportKind::MenuRequirement));
    const auto back = sheets::readXlsx(env.file(u"Шапка.xlsx"_s));
    ASSERT_TRUE(back);
    EXPECT_TRUE(sheets::RowsTooLow(back->sheet(0)).empty()) << back->sheet(0).columnWidth(1);
}

// A form that writes a sum it knows for money without the money format (a figure, a formula) has it printed
// with its kopecks by the save, on every sheet; a format the form chose stays, and a quantity, a text in a
// money column or any cell not marked stays as written.
TEST(ReportConvention, TheSaveGivesEverySumMarkedAsMoneyItsKopecks)
{
    struct Case {
        const char* what;
        QVariant value;
        bool money;
        QString format; // the form's own; empty: none
        QString printed; // the text the saved cell shows
        QString saved; // the saved cell's format
    };
    const Case cases[] = {
        { "a sum without a format", 20.4, true, {}, u"20,40"_s, MoneyFormat },
        { "a whole sum without a format", 7.0, true, {}, u"7,00"_s, MoneyFormat },
        { "a sum in the form's own format", 20.4, true, u"0.00\"*\""_s, u"20,40*"_s, u"0.00\"*\""_s },
        { "a text in a money column", u"нет"_s, true, {}, u"нет"_s, {} },
        { "a quantity", 1.25, false, u"0.000"_s, u"1,250"_s, u"0.000"_s },
        { "a count", 3.0, false, {}, u"3"_s, {} },
    };
    TestEnvironment env;
    sheets::Workbook book;
    static_cast<void>(book.addSheet(u"Второй"_s));
    for (int s = 0; s < book.sheetCount(); ++s) {
        sheets::Worksheet& sheet = book.sheet(s);
        int row = 0;
        for (const Case& c : cases) {
            ASSERT_TRUE(sheet.setValue(++row, 2, c.value));
            if (!c.format.isEmpty())
                sheet.setNumberFormat(sheets::Range::cell(row, 2), c.format);
            if (c.money)
                MarkMoney(sheet, sheets::Range::cell(row, 2));
        }
        // A total of the sums, a formula the form left without a format.
        ASSERT_TRUE(sheet.setFormula(++row, 2, u"=B1+B2"_s));
        MarkMoney(sheet, sheets::Range::cell(row, 2));
    }
    ASSERT_TRUE(SaveReport(env.prompt(), book, env.folder(), u"Суммы.xlsx"_s, ReportKind::StockReport));
    const auto back = sheets::readXlsx(env.file(u"Суммы.xlsx"_s));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sheetCount(), 2);
    for (int s = 0; s < back->sheetCount(); ++s) {
        const sheets::Worksheet& sheet = back->sheet(s);
        int row = 0;
        for (const Case& c : cases) {
            ++row;
            EXPECT_EQ(sheet.text(row, 2).toStdString(), c.printed.toStdString()) << s << ' ' << c.what;
            EXPECT_EQ(sheet.format(row, 2).numberFormat.toStdString(), c.saved.toStdString()) << s << ' ' << c.what;
        }
        EXPECT_EQ(sheet.format(row + 1, 2).numberFormat, MoneyFormat) << s << " the total";
    }
}

TEST(ReportConvention, AFailedSaveIsReportedWithTheKindAndTheReasonAndLeavesNothing)
{
    TestEnvironment env;
    sheets::Workbook book;
    // A folder standing under the result name: the finished file cannot be put there.
    ASSERT_TRUE(QDir(env.folder()).mkdir(u"Журнал документов Приход.xlsx"_s));
    const std::tuple<WindowState, QString, QString, QString> cases[] = {
        { WindowState::Receipts, env.folder(), u"журнала документов "_s,
            env.file(u"Журнал документов Приход.xlsx"_s) + u": это папка, а не файл"_s },
        { WindowState::StockLots, env.file(u"нет такой папки"_s), u"отчета "_s, u"файл или папка не найдены"_s },
        { WindowState::Products, env.file(u"нет такой папки"_s), u"справочника "_s, u"файл или папка не найдены"_s },
    };
    for (const auto& [window, folder, word, reason] : cases) {
        env.prompt().messages.clear();
        env.prompt().statuses.clear();
        bool opened = false;
        EXPECT_FALSE(SaveReport(env.prompt(), book, folder, u"Журнал документов Приход.xlsx"_s,
            ReportKindForWindow(window), [&](const QString&) { return opened = true; }));
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { u"Печатная форма "_s + word + u"выполнена, но не сохранена в файле: "_s + reason + u"."_s })
            << env.prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(env.prompt().messages.value(0).icon, Prompt::Icon::Warning);
        EXPECT_EQ(
            env.prompt().statuses, QStringList { u"Печатная форма "_s + word + u"выполнена, но не сохранена."_s });
        EXPECT_FALSE(opened);
    }
    EXPECT_TRUE(QFileInfo(env.file(u"Журнал документов Приход.xlsx"_s)).isDir());
    EXPECT_TRUE(QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files | QDir::Hidden).isEmpty());
}

// A caller that frees the workbook once it is written (a large statement) is called back after the file
// is complete or has failed, before anything is told, so that nothing it held stays while the message is
// open.
TEST(ReportConvention, TheWrittenCallbackComesBeforeTheMessage)
{
    TestEnvironment env;
    for (const bool blocked : { false, true }) {
        SCOPED_TRACE(blocked);
        env.prompt().messages.clear();
        const QString name = blocked ? u"Занято.xlsx"_s : u"Свободно.xlsx"_s;
        if (blocked) {
            ASSERT_TRUE(QDir(env.folder()).mkdir(name));
        }
        auto book = std::make_unique<sheets::Workbook>();
        ASSERT_TRUE(book->activeSheet().setValue(1, 1, u"Склад № 1"_s));
        int calls = 0;
        qsizetype toldBefore = -1;
        const bool saved = SaveReport(env.prompt(), *book, env.folder(), name, ReportKind::StockReport, {}, true, [&] {
            ++calls;
            toldBefore = env.prompt().messages.size();
            book.reset();
        });
        EXPECT_EQ(saved, !blocked);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(toldBefore, 0);
        EXPECT_EQ(env.prompt().messages.size(), 1);
        if (!blocked) {
            const auto back = sheets::readXlsx(env.file(name));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->activeSheet().text(1, 1), u"Склад № 1"_s);
        }
    }
}

// A disk that fills up while the workbook is written: the reason is the full disk, and no part of
// the file is left, under the result name or a hidden one.
TEST(ReportConvention, AFullDiskIsNamedAndLeavesNothing)
{
    TestEnvironment env;
    sheets::Workbook book;
    const WorkbookWriter previous = SetWorkbookWriter([](const sheets::Workbook&, const QString& path, QString* error) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("PK\x03\x04");
        *error = path + u": Write error: "_s + QString::fromLocal8Bit(std::strerror(ENOSPC));
        return false;
    });
    EXPECT_FALSE(SaveReport(env.prompt(), book, env.folder(), u"Справочник Склады.xlsx"_s, ReportKind::ReferenceBook));
    SetWorkbookWriter(previous);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            u"Печатная форма справочника выполнена, но не сохранена в файле: на диске нет свободного места."_s });
    EXPECT_EQ(QDir(env.folder()).entryList({ u"*.xlsx*"_s, u".~*"_s }, QDir::Files | QDir::Hidden), QStringList {});
}

// The real writer's failure: the archive's reason in Russian, naming the file it was writing.
TEST(ReportConvention, AnArchiveThatCannotBeWrittenIsSaidInRussian)
{
    TestEnvironment env;
    sheets::Workbook book;
    ASSERT_TRUE(book.activeSheet().setValue(1, 1, u"Склад № 1"_s));
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.valid());
        EXPECT_FALSE(
            SaveReport(env.prompt(), book, env.folder(), u"Справочник Склады.xlsx"_s, ReportKind::ReferenceBook));
    }
    const QStringList said = env.prompt().messageTexts();
    ASSERT_EQ(said.size(), 1);
    const QString start = u"Печатная форма справочника выполнена, но не сохранена в файле: не удалось записать архив "_s
        + QDir::toNativeSeparators(env.folder()) + QDir::separator();
    EXPECT_TRUE(said[0].startsWith(start)) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith(u".xlsx: файл слишком велик для диска."_s)) << said[0].toStdString();
    EXPECT_EQ(QDir(env.folder()).entryList({ u"*.xlsx*"_s, u".~*"_s }, QDir::Files | QDir::Hidden), QStringList {});
}

} // namespace
