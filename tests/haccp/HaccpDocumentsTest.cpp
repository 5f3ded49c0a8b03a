// The HACCP documents: the shipped templates filled from the organisation's row, the file names,
// the equipment list and the word-processor placeholder replacement itself.
#include "haccp/HaccpDocuments.h"
#include "formats/WordDocument.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/PrintedScale.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// ASSERT_TRUE needs a function that returns void and leaves only this one: a refused statement is
// recorded as a failure, yet the calling test runs on.
void run(Database& db, const QString& sql)
{
    ASSERT_TRUE(Sql::execute(db, sql)) << qPrintable(sql);
}

// The organisation's row with a line break in its name, as the record card stores it.
Database& organisation(TestEnvironment& env)
{
    Database& db = env.createDatabase();
    // Emptied first, so the row inserted next is the only one, whatever the new database came
    // with.
    run(db, QStringLiteral("DELETE FROM INF"));
    // char(13, 10) puts a CR LF pair inside the name; the tests expect it in a document's text as
    // a single line feed.
    run(db,
        QStringLiteral("INSERT INTO INF (Naim, ImDir, OtchDir, FamDir) VALUES ('ГБУЗ \"Больница № 1\"' || char(13, "
                       "10) || 'пищеблок', 'Анна', 'Петровна', 'Смирнова')"));
    return db;
}

// A file that cannot be read is recorded as a failure and gives an empty string, so the caller's
// comparisons still run and fail with their own messages.
QString documentText(const QString& path)
{
    QString error;
    const std::optional<WordDocument::Package> p = WordDocument::Read(path, &error);
    EXPECT_TRUE(p) << qPrintable(error);
    return p ? WordDocument::Text(*p) : QString();
}

// The smallest package these tests need: one part with one paragraph. The runs are pasted in as
// raw XML, so a caller writes a placeholder as &lt;X&gt; and can also pass unclosed tags to get a
// part that does not parse.
WordDocument::Package singleParagraph(const QString& runs)
{
    WordDocument::Package p;
    p.setPart(QStringLiteral("word/document.xml"),
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p>")
            + runs + QStringLiteral("</w:p></w:body></w:document>"))
            .toUtf8());
    return p;
}

TEST(HaccpDocumentsTest, EveryDocumentIsFilledFromTheOrganisationRow)
{
    // Matches angle brackets around text without spaces: "<ДОО>" is found, "< 5 >" is not. Any
    // placeholder left unfilled is caught, not just the three checked by name.
    const QRegularExpression anyPlaceholder(QStringLiteral("<[^<>\\s]+>"));
    TestEnvironment env;
    organisation(env);
    // The documents go to this folder when it exists; the next test leaves it out and finds them
    // in the program folder instead.
    QDir(env.folder()).mkpath(QStringLiteral("Документы"));
    // Not a plain range: 5 is left out, which leaves seven indices.
    for (int index : { 0, 1, 2, 3, 4, 6, 7 }) {
        SCOPED_TRACE(index);
        // The environment serves all the indices, so earlier messages are dropped for the count of
        // one below to mean this document alone. Statuses and log lines pile up, and only the last
        // of them is compared.
        env.prompt().messages.clear();
        const QString templateName = Haccp::TemplatesFor(index).value(0);
        const QString source = documentText(Haccp::TemplatePath(env.session().folder, templateName));
        // The template is checked before it is filled: one that had lost its placeholders would
        // otherwise pass the check that none remain.
        for (const char* placeholder : { "<ДОО>", "<ФИОЗавДОО>", "<ДатаТек>" })
            EXPECT_TRUE(source.contains(QString::fromUtf8(placeholder))) << placeholder;

        QStringList opened;
        // Stands in for the program that opens a document: it notes the path and reports success,
        // so nothing is launched and the order of opening can be compared with the saved list.
        const QStringList saved = Haccp::MakeDocuments(env.session(), index, [&](const QString& p) {
            opened << p;
            return true;
        });
        // completeBaseName() drops just the last suffix, so a template name with other dots in it
        // keeps them in the document's name.
        const QString expected = env.file(
            QStringLiteral("Документы/") + QFileInfo(templateName).completeBaseName() + QStringLiteral(".docx"));
        ASSERT_EQ(saved, QStringList { expected });
        EXPECT_EQ(opened, saved);
        const QString text = documentText(expected);
        EXPECT_FALSE(anyPlaceholder.match(text).hasMatch()) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("ГБУЗ \"Больница № 1\"\nпищеблок")));
        // Анна Петровна Смирнова becomes two initials and the surname, with no spaces between
        // them.
        EXPECT_TRUE(text.contains(QStringLiteral("А.П.Смирнова")));
        // A constant, so the check holds only while the session supplies its own date instead of
        // the computer's.
        EXPECT_TRUE(text.contains(QStringLiteral("13.12.2026")));
        EXPECT_EQ(ActionLogLines(env.session()).last(), Haccp::ButtonLogText(index));
        // An ASSERT, because the next check indexes the list and must not run on an empty one.
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text,
            QStringLiteral("Печатная форма выполнена и сохранена в файле \"") + QFileInfo(expected).fileName()
                + QStringLiteral("\" в папке \"") + QDir::toNativeSeparators(QFileInfo(expected).absolutePath())
                + QStringLiteral("\"."));
        EXPECT_EQ(env.prompt().statuses.last(), QStringLiteral("Печатная форма выполнена и сохранена."));
    }
}

// No documents folder is made here, so both files land in the program folder. The second call
// finds the name taken and puts " (1)" before the extension; the first file is not replaced. The
// empty function passed as the opener shows that a caller may do without one.
TEST(HaccpDocumentsTest, SecondDocumentTakesTheNextFreeNameAndWithoutDocumentsFolderTheProgramFolder)
{
    TestEnvironment env;
    organisation(env);
    const QStringList first = Haccp::MakeDocuments(env.session(), 1, {});
    const QStringList second = Haccp::MakeDocuments(env.session(), 1, {});
    EXPECT_EQ(first, QStringList { env.file(QStringLiteral("План ХАССП.docx")) });
    EXPECT_EQ(second, QStringList { env.file(QStringLiteral("План ХАССП (1).docx")) });
}

TEST(HaccpDocumentsTest, AllDocumentsMakeTheSevenAndTheEquipmentList)
{
    TestEnvironment env;
    Database& db = organisation(env);
    run(db, QStringLiteral("INSERT INTO ROOM (idRoom, Name) VALUES (1, 'Горячий цех')"));
    run(db, QStringLiteral("INSERT INTO OBORUDOV (idObor, Naim, Marka) VALUES (1, 'Плита', 'ПЭ-4')"));
    // Ties the equipment to the room; the three rows together give the equipment list something to
    // show.
    run(db, QStringLiteral("INSERT INTO ROOM_JUR (idRoom, idObor, Prim) VALUES (1, 1, 'у окна')"));
    QDir(env.folder()).mkpath(QStringLiteral("Документы"));
    QStringList opened;
    const QStringList saved = Haccp::MakeDocuments(env.session(), Haccp::AllDocumentsButton, [&](const QString& p) {
        opened << p;
        return true;
    });
    // Stops here on another size, since the loop below indexes the list up to 6.
    ASSERT_EQ(saved.size(), 7);
    // The saved paths must come in the order of the templates, not merely hold the same names.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(QFileInfo(saved[i]).fileName(),
            QFileInfo(Haccp::TemplatesFor(Haccp::AllDocumentsButton)[i]).completeBaseName() + QStringLiteral(".docx"));
    // One more than was saved: the equipment list is opened last but is not among the returned
    // paths.
    ASSERT_EQ(opened.size(), 8);
    EXPECT_EQ(QFileInfo(opened.last()).fileName(), QStringLiteral("Справочник Перечень тех.оборудования.xlsx"));
    // No program may open them: the folder they are in is named.
    EXPECT_EQ(env.prompt().messageTexts().last(),
        QStringLiteral("Печатные формы документов по ХАССП выполнены и сохранены в папке \"%1\".")
            .arg(QDir::toNativeSeparators(env.file(QStringLiteral("Документы")))));
    // The whole set leaves a single log line, that of the button pressed; the documents and the
    // equipment list add none of their own.
    EXPECT_EQ(ActionLogLines(env.session()), QStringList { QStringLiteral("Кнопка все документы ХАССП") });
}

// The equipment list on A4 with its captions on every page, as LibreOffice prints it with the fonts the
// setup installs: at three quarters of its size or more.
TEST(HaccpDocumentsTest, TheEquipmentListReadsOnA4AsLibreOfficePrintsIt)
{
    TestEnvironment env;
    Database& db = organisation(env);
    run(db, QStringLiteral("INSERT INTO ROOM (idRoom, Name) VALUES (1, 'Горячий цех')"));
    run(db, QStringLiteral("INSERT INTO OBORUDOV (idObor, Naim, Marka) VALUES (1, 'Плита электрическая', 'ПЭ-4')"));
    run(db, QStringLiteral("INSERT INTO ROOM_JUR (idRoom, idObor, Prim) VALUES (1, 1, 'у окна')"));
    QDir(env.folder()).mkpath(QStringLiteral("Документы"));
    QString path;
    // The path is learnt from the opener, since the call itself only tells success. The check
    // after it catches a call that succeeds without opening anything.
    ASSERT_TRUE(Haccp::PrintEquipmentList(env.session(), [&](const QString& p) {
        path = p;
        return true;
    }));
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::PageSetup& page = book->activeSheet().pageSetup();
    // 9 is the code for A4 in the xlsx format.
    EXPECT_EQ(page.paperSize, 9);
    // First and last are the same row, so exactly one row, the captions, repeats on each printed
    // page.
    EXPECT_EQ(page.titleFirstRow, 3);
    EXPECT_EQ(page.titleLastRow, 3);
    EXPECT_EQ(page.header, QStringLiteral("Перечень тех.оборудования"));
    // A blank workbook's Calibri 11.
    ExpectReadableOnA4({ path }, { QStringLiteral("equipment list") }, QStringLiteral("Calibri"), 11);
}

TEST(HaccpDocumentsTest, EmptyOrganisationTableStopsWithTheMessage)
{
    TestEnvironment env;
    run(env.createDatabase(), QStringLiteral("DELETE FROM INF"));
    EXPECT_TRUE(Haccp::MakeDocuments(env.session(), 8, {}).isEmpty());
    // One message for the whole request, not one for each document that could not be filled.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("Нет информации для заполнения")));
    // An empty table ends with the ordinary ready status, unlike a damaged template, which ends
    // with a status saying that the document was not made.
    EXPECT_EQ(env.prompt().statuses.last(), QStringLiteral("Готово."));
}

TEST(HaccpDocumentsTest, TemplateOfTheProgramFolderOverridesTheShippedOneAndABrokenOneIsReported)
{
    TestEnvironment env;
    organisation(env);
    // The same file name as the shipped template, under the program folder: the name and place
    // alone make it take precedence.
    const QString own = env.file(QStringLiteral("Шаблоны/Шаблоны ХАССП/Рабочий лист ХАССП.docx"));
    QDir().mkpath(QFileInfo(own).path());
    QString error;
    // The template holds just one of the three placeholders, which shows that a person's template
    // may leave the others out. In the part's XML the brackets are escaped; the replacement sees
    // them as <ДОО>.
    ASSERT_TRUE(WordDocument::Write(
        singleParagraph(QStringLiteral("<w:r><w:t>Наш лист: &lt;ДОО&gt;</w:t></w:r>")), own, &error))
        << qPrintable(error);
    const QStringList saved = Haccp::MakeDocuments(env.session(), 7, {});
    ASSERT_EQ(saved.size(), 1);
    // The words before the name exist only in the person's template, so they prove which one was
    // filled.
    EXPECT_EQ(documentText(saved[0]), QStringLiteral("Наш лист: ГБУЗ \"Больница № 1\"\nпищеблок"));
}

// A template that cannot be read or filled gives no document at all, and says why in Russian; the
// person's own template is named as not used.
TEST(HaccpDocumentsTest, ADamagedTemplateSavesNothingAndSaysWhy)
{
    const QString own = QStringLiteral("Шаблоны/Шаблоны ХАССП/Рабочий лист ХАССП.docx");
    const QString usedNot = QStringLiteral("Это ваш шаблон из папки программы \"Шаблоны/Шаблоны ХАССП\": он не "
                                           "использован.");
    // A sound archive with a part in it, but not the one that holds the text: reading has to fail
    // on the missing part, not on the zip.
    WordDocument::Package noText;
    noText.setPart(QStringLiteral("word/styles.xml"), "<styles/>");
    // Each case writes its own damaged file and gives the start of the expected reason. The last
    // text stops before the position, so the test does not depend on the number the XML parser
    // reports.
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        QString reason;
    } cases[] = {
        { "not a zip archive",
            [](const QString& path) {
                // The file is closed when the lambda returns, so its bytes are on disk before the
                // documents are made.
                QFile f(path);
                return f.open(QIODevice::WriteOnly) && f.write("not a document") > 0;
            },
            QStringLiteral("не удалось прочитать: файл поврежден или не является файлом этого вида (это не архив "
                           "zip). Документ не сохранен.") },
        { "an archive without the document's text",
            [&](const QString& path) {
                QString error;
                return WordDocument::Write(noText, path, &error);
            },
            QStringLiteral("не удалось прочитать: в файле нет текста документа (части word/document.xml): это не "
                           "документ Word. Документ не сохранен.") },
        { "a text part that is no XML",
            [](const QString& path) {
                QString error;
                // Writing does not check the XML, so the unclosed run gets into the archive, and
                // the fault comes up only when the placeholders are filled. Hence this reason
                // speaks of filling, where the other two speak of reading.
                return WordDocument::Write(singleParagraph(QStringLiteral("<w:r><w:t>&lt;ДОО&gt;")), path, &error);
            },
            QStringLiteral("не удалось заполнить: часть документа word/document.xml повреждена (не читается как XML "
                           "с позиции ") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each case: the single message and the empty folder then belong to
        // this case alone.
        TestEnvironment env;
        organisation(env);
        QDir(env.folder()).mkpath(QStringLiteral("Документы"));
        QDir().mkpath(QFileInfo(env.file(own)).path());
        ASSERT_TRUE(c.make(env.file(own)));
        EXPECT_TRUE(Haccp::MakeDocuments(env.session(), 7, {}).isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        const QString text = env.prompt().messages[0].text;
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("Шаблон документа по ХАССП \"") + env.file(own) + QStringLiteral("\" ") + c.reason))
            << text.toStdString();
        EXPECT_TRUE(text.contains(usedNot)) << text.toStdString();
        EXPECT_EQ(env.prompt().statuses.last(), QStringLiteral("Печатная форма документа не выполнена."));
        // Looks for hidden files as well, so neither a half-made document nor a temporary one may
        // remain.
        EXPECT_EQ(QDir(env.file(QStringLiteral("Документы"))).entryList(QDir::Files | QDir::Hidden), QStringList {});
    }
}

// Control characters stored in the organisation's name never reach a part: the document stays XML.
TEST(HaccpDocumentsTest, ControlCharactersOfTheNameAreLeftOut)
{
    TestEnvironment env;
    Database& db = organisation(env);
    // Characters 1, 11 and 27 are not allowed in XML 1.0 and must vanish, while the tab, 9, is
    // allowed and must stay: the expected text is "Больница №1", a tab and "ок".
    run(db, QStringLiteral("UPDATE INF SET Naim = 'Больница' || char(1) || ' №1' || char(11, 27) || char(9) || 'ок'"));
    const QStringList saved = Haccp::MakeDocuments(env.session(), 1, {});
    ASSERT_EQ(saved.size(), 1);
    QString error;
    const std::optional<WordDocument::Package> p = WordDocument::Read(saved[0], &error);
    ASSERT_TRUE(p) << qPrintable(error);
    for (const QString& name : WordDocument::TextParts(*p)) {
        const QByteArray xml = *p->part(name);
        // Writing a control character as a numeric reference is no way out: XML 1.0 refuses &#1;
        // as it refuses the raw byte.
        EXPECT_FALSE(xml.contains("&#")) << name.toStdString();
        // Where char is signed, the UTF-8 bytes of Cyrillic letters are negative; without c >= 0
        // each of them would count as a control character.
        EXPECT_FALSE(std::any_of(xml.cbegin(), xml.cend(), [](char c) {
            return c >= 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        })) << name.toStdString();
    }
    EXPECT_TRUE(WordDocument::Text(*p).contains(QStringLiteral("Больница №1\tок")));
}

// The parts are SQL literals, quotes included, so that NULL and an empty string can both be
// stored. The rule is uneven: a missing first name still leaves its dot (".П.Смирнова"), a missing
// patronymic takes its dot along ("А.Смирнова"), an empty surname leaves no dot at the end
// ("А.П"), and with no parts at all the result is empty.
TEST(HaccpDocumentsTest, HeadsNameLeavesOutMissingParts)
{
    const struct {
        const char* name;
        const char* im;
        const char* otch;
        const char* fam;
        const char* expected;
    } cases[] = {
        { "all", "'Анна'", "'Петровна'", "'Смирнова'", "А.П.Смирнова" },
        { "no first name", "NULL", "'Петровна'", "'Смирнова'", ".П.Смирнова" },
        { "no patronymic", "'Анна'", "NULL", "'Смирнова'", "А.Смирнова" },
        { "empty surname", "'Анна'", "'Петровна'", "''", "А.П" },
        { "none", "NULL", "NULL", "NULL", "" },
    };
    TestEnvironment env;
    Database& db = env.createDatabase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(db, QStringLiteral("DELETE FROM INF"));
        run(db,
            QStringLiteral("INSERT INTO INF (Naim, ImDir, OtchDir, FamDir) VALUES ('Д', %1, %2, %3)")
                .arg(QString::fromUtf8(c.im), QString::fromUtf8(c.otch), QString::fromUtf8(c.fam)));
        const auto values = Haccp::FillValues(db, QDate(2026, 1, 5));
        ASSERT_TRUE(values);
        // The order matters to the checks below: the head's name is at index 1 and the date at
        // index 2, with day and month padded to two digits.
        ASSERT_EQ(values->size(), 3);
        EXPECT_EQ((*values)[1].second, QString::fromUtf8(c.expected));
        EXPECT_EQ((*values)[2].second, QStringLiteral("05.01.2026"));
    }
}

// The cases cover a placeholder that occurs twice in one run, one cut into "<", "X" and ">" over
// three runs, a value that contains the placeholder itself, and line breaks. CR LF counts as one
// break and a lone CR as another, so "раз\r\nдва\rтри" reads back as three lines.
TEST(HaccpDocumentsTest, PlaceholdersSplitOverRunsAndLineBreaksAreReplaced)
{
    const struct {
        const char* name;
        const char* runs;
        const char* value;
        const char* expected;
    } cases[] = {
        { "one run", "<w:r><w:t>А &lt;X&gt; Б &lt;X&gt;</w:t></w:r>", "да", "А да Б да" },
        { "split", "<w:r><w:t>А &lt;</w:t></w:r><w:r><w:t>X</w:t></w:r><w:r><w:t>&gt; Б</w:t></w:r>", "да", "А да Б" },
        { "value holds the placeholder", "<w:r><w:t>&lt;X&gt;</w:t></w:r>", "&lt;X&gt;!", "<X>!" },
        { "line breaks", "<w:r><w:t>&lt;X&gt;</w:t></w:r>", "раз\r\nдва\rтри", "раз\nдва\nтри" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordDocument::Package p = singleParagraph(QString::fromUtf8(c.runs));
        QString value = QString::fromUtf8(c.value);
        // The table spells the brackets escaped, but a value is passed as plain text. Here it
        // becomes "<X>!", and the result must be "<X>!" once: inserted text is not searched again,
        // or the replacement would feed on itself.
        value.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        QString error;
        ASSERT_TRUE(WordDocument::ReplacePlaceholders(p, { { QStringLiteral("<X>"), value } }, &error));
        EXPECT_EQ(WordDocument::Text(p), QString::fromUtf8(c.expected));
    }
    // XML that does not parse has to give false and a reason, not a document with its placeholders
    // still in it.
    WordDocument::Package broken = singleParagraph(QStringLiteral("<w:r><w:t>unclosed"));
    QString error;
    EXPECT_FALSE(WordDocument::ReplacePlaceholders(broken, { { QStringLiteral("<X>"), QStringLiteral("y") } }, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(HaccpDocumentsTest, УбратьКвадратикиJoinsCrLfIntoCr)
{
    // Only CR followed by LF is joined: the first break becomes a lone CR, while LF followed by CR
    // stays as it is.
    EXPECT_EQ(Haccp::УбратьКвадратики(QStringLiteral("a\r\nb\n\rc")), QStringLiteral("a\rb\n\rc"));
}

} // namespace
