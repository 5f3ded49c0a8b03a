/*
 * Produces Word documents from templates filled with the organisation's name, its head and the
 * date, and a workbook listing equipment by room from the database. A button index picks a row of
 * one table; MakeDocuments turns it into template names and hands them one by one to makeDocument,
 * whose Step tells whether to go on. The button for all documents runs seven templates and then
 * the equipment list. Results go to the report results folder under names not yet taken, and the
 * session's prompt carries progress and outcome to the person.
 */
#include "haccp/HaccpDocuments.h"

#include "common/Prompt.h"
#include "formats/WordDocument.h"
#include "printing/ReportConvention.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHaccp, "edokron.haccp")

namespace Haccp {

namespace {

const QString kExtension = QStringLiteral(".docx");
// Ends with a slash because template names are appended to it directly. It serves both to look a
// template up and to recognise a person's own copy when one fails.
const QString kTemplateFolder = QStringLiteral("Шаблоны/Шаблоны ХАССП/");

// The texts are UTF-8 and are decoded on use. templateBase has no extension, since TemplatesFor
// appends it; it is null for the row of all documents too.
struct Button {
    const char* caption;
    const char* templateBase; // null: the equipment list
    const char* log;
};

// A row's position is its button index, so EquipmentButton, AllDocumentsButton and the numbers
// listed in TemplatesFor must follow when rows are moved or inserted.
const Button kButtons[ButtonCount] = {
    { "Политика организации", "Политика организации", "Кнопка Политика организации" },
    { "План ХАССП", "План ХАССП", "Кнопка План ХАССП" },
    { "Приказ о создании рабочей группы", "Приказ о создании рабочей группы ХАССП",
        "Кнопка Приказ о создании рабочей группы" },
    { "План работы рабочей группы", "План работы рабочей группы", "Кнопка План работы рабочей группы" },
    { "Блок-схема производства", "Блок-схема-производства", "Кнопка Блок-схема-производства" },
    { "Перечень тех. оборудования", nullptr, "" },
    { "Таблица анализа риска", "Таблица анализа риска", "Кнопка Таблица анализа риска" },
    { "Рабочий лист ХАССП", "Рабочий лист ХАССП", "Кнопка Рабочий лист ХАССП" },
    { "Все документы по ХАССП", nullptr, "Кнопка все документы ХАССП" },
};

// Guards every read of kButtons by a caller's index: one out of range gives an empty text or list
// instead of a read past the table.
bool validIndex(int index)
{
    return index >= 0 && index < ButtonCount;
}

// The first of "<base>.docx", "<base> (1).docx", ... not present in the folder.
QString firstFreeName(const QString& folder, const QString& base)
{
    return FirstFreeResultName(folder, base, kExtension);
}

// Saved and Skipped let a run of several documents go on; Stop ends it.
enum class Step { Saved, Skipped, Stop };

// Makes one document. The file is written only after the template has been read, the values found
// and the placeholders replaced, so a failure before that leaves nothing in the results folder.
// `alone` decides what a missing template means and whether success gets its own message.
Step makeDocument(Session& session, const QString& templateName, bool alone, QStringList& saved,
    const std::function<bool(const QString&)>& openSaved)
{
    Prompt& prompt = *session.prompt;
    const QString path = TemplatePath(session.folder, templateName);
    if (!QFileInfo::exists(path)) {
        prompt.status(QStringLiteral("Печатная форма документа не выполнена."));
        prompt.message(QStringLiteral("Шаблон документа по ХАССП не найден. Без шаблона документ не может быть "
                                      "распечатан."),
            Prompt::Icon::Warning);
        // In a run of several, a missing template costs only its own document and the others are
        // still made.
        return alone ? Step::Stop : Step::Skipped;
    }
    // A template that cannot be read or filled gives no document: a broken or unfilled one saved as
    // done would be worse than none. The person's own template is named as such.
    const auto refuse = [&](const QString& what, const QString& why) {
        qCWarning(lcHaccp).noquote() << "template" << path << what << why;
        // The lookup may have given the person's copy or the supplied one; comparing paths tells
        // which, and only the person's copy brings the advice to correct or delete it.
        const bool own = path == session.folder.file(kTemplateFolder + templateName);
        prompt.status(QStringLiteral("Печатная форма документа не выполнена."));
        prompt.message(QStringLiteral("Шаблон документа по ХАССП \"%1\" %2: %3. Документ не сохранен.")
                           .arg(QDir::toNativeSeparators(path), what, why)
                + (own ? QStringLiteral(" Это ваш шаблон из папки программы \"Шаблоны/Шаблоны ХАССП\": он не "
                                        "использован. Исправьте или удалите его, чтобы использовался шаблон, "
                                        "поставляемый с программой.")
                       : QString()),
            Prompt::Icon::Warning);
        return Step::Stop;
    };
    QString error;
    std::optional<WordDocument::Package> document = WordDocument::Read(path, &error);
    if (!document)
        return refuse(QStringLiteral("не удалось прочитать"), error);
    // No open database and no row of data end in the same empty value and so in the same message.
    // The values are read anew for each document of a run.
    const std::optional<QList<QPair<QString, QString>>> values
        = session.db() ? FillValues(*session.db(), session.today()) : std::nullopt;
    if (!values) {
        prompt.status(QStringLiteral("Готово."));
        prompt.message(QStringLiteral("Произошла непредвиденная ошибка. Нет информации для заполнения. Проверьте "
                                      "полноту и корректность заполнения информации в программе и попробуйте снова."),
            Prompt::Icon::Warning);
        return Step::Stop;
    }
    prompt.status(QStringLiteral("Идет заполнение текстовых полей в документе..."));
    if (!WordDocument::ReplacePlaceholders(*document, *values, &error))
        return refuse(QStringLiteral("не удалось заполнить"), error);
    prompt.status(QStringLiteral("Сохранение документа..."));
    const QString folder = ReportResultsFolder(session.folder);
    // Only the last suffix is taken off, so "План ХАССП.docx" gives the base "План ХАССП"; if that
    // file exists already, the new one becomes "План ХАССП (1).docx".
    const QString fileName = firstFreeName(folder, QFileInfo(templateName).completeBaseName());
    const QString target = QDir(folder).filePath(fileName);
    if (!WordDocument::Write(*document, target, &error)) {
        qCWarning(lcHaccp).noquote() << "document" << target << "not saved:" << error;
        prompt.status(QStringLiteral("Печатная форма документа выполнена, но не сохранена."));
        prompt.message(QStringLiteral("Печатная форма документа выполнена, но не сохранена в файле: ") + error
                + QStringLiteral("."),
            Prompt::Icon::Warning);
        return Step::Stop;
    }
    // The path is recorded before the file is opened: a document that no program opens is still
    // saved and counts as such, with just a line in the log.
    saved << target;
    if (openSaved && !openSaved(target))
        qCWarning(lcHaccp).noquote() << "no program opened" << target;
    prompt.status(QStringLiteral("Печатная форма выполнена и сохранена."));
    // A run of several stays quiet here; MakeDocuments gives one message at its end.
    if (alone)
        prompt.message(QStringLiteral("Печатная форма выполнена и сохранена в файле \"") + fileName
                + QStringLiteral("\" в папке \"") + QDir::toNativeSeparators(QFileInfo(target).absolutePath())
                + QStringLiteral("\"."),
            Prompt::Icon::Information);
    return Step::Saved;
}

} // namespace

QString ButtonCaption(int index)
{
    return validIndex(index) ? QString::fromUtf8(kButtons[index].caption) : QString();
}

QString ButtonLogText(int index)
{
    return validIndex(index) ? QString::fromUtf8(kButtons[index].log) : QString();
}

QStringList TemplatesFor(int index)
{
    if (!validIndex(index) || index == EquipmentButton)
        return {};
    if (index == AllDocumentsButton) {
        QStringList all;
        // Leaves out 5, the equipment list, and 8, this button itself: their templateBase is null
        // and would yield the bare name ".docx".
        for (int i : { 0, 1, 2, 3, 4, 6, 7 })
            all << QString::fromUtf8(kButtons[i].templateBase) + kExtension;
        return all;
    }
    return { QString::fromUtf8(kButtons[index].templateBase) + kExtension };
}

QString TemplatePath(const ProgramFolder& folder, const QString& templateName)
{
    return folder.resource(kTemplateFolder + templateName);
}

QString УбратьКвадратики(const QString& text)
{
    // Each CR LF pair becomes a single CR, so the four characters "A\r\nB" become three; a lone CR
    // or LF stays.
    QString result = text;
    return result.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
}

// The head's name is built in the query from two initials and the surname: "Иван", "Петрович",
// "Иванов" give "И.П.Иванов", and with the second field empty or NULL "И.Иванов".
std::optional<QList<QPair<QString, QString>>> FillValues(Database& db, const QDate& today)
{
    // An empty name part counts as a missing one, so a cleared field leaves no stray point.
    const Sql::RowRead read = InfRow(db,
        QStringLiteral("Naim, "
                       "iif(nullif(ImDir, '') IS NULL, '', substr(ImDir, 1, 1)) "
                       "|| iif(nullif(OtchDir, '') IS NULL, '', '.' || substr(OtchDir, 1, 1)) "
                       "|| iif(nullif(FamDir, '') IS NULL, '', '.' || FamDir)"));
    if (!read.row)
        return std::nullopt;
    const QSqlRecord& row = *read.row;
    return QList<QPair<QString, QString>> {
        { QStringLiteral("<ДОО>"), УбратьКвадратики(row.value(0).toString()) },
        { QStringLiteral("<ФИОЗавДОО>"), УбратьКвадратики(row.value(1).toString()) },
        { QStringLiteral("<ДатаТек>"), today.toString(QStringLiteral("dd.MM.yyyy")) },
    };
}

// Returns the paths of the Word documents saved, including those made before a Stop: if the third
// fails, the first two stay on disk and are returned. The equipment list is not among them.
QStringList MakeDocuments(Session& session, int index, const std::function<bool(const QString&)>& openSaved)
{
    QStringList saved;
    if (!validIndex(index) || index == EquipmentButton)
        return saved;
    Prompt& prompt = *session.prompt;
    // Logged before any work, so the press is on record even when no document comes of it.
    session.log().write(ButtonLogText(index));
    const bool all = index == AllDocumentsButton;
    prompt.status(all ? QStringLiteral("Идет формирование печатных форм документов...")
                      : QStringLiteral("Идет формирование печатной формы документа..."));
    const QStringList templates = TemplatesFor(index);
    for (const QString& name : templates) {
        if (makeDocument(session, name, templates.size() == 1, saved, openSaved) == Step::Stop)
            return saved;
    }
    if (all) {
        static_cast<void>(PrintEquipmentList(session, openSaved)); // a failure is said by the print itself
        // Where they are, since a desktop without a program for them opens none of them.
        prompt.message(QStringLiteral("Печатные формы документов по ХАССП выполнены и сохранены в папке \"%1\".")
                           .arg(QDir::toNativeSeparators(ReportResultsFolder(session.folder))),
            Prompt::Icon::Information);
    }
    return saved;
}

bool PrintEquipmentList(Session& session, const std::function<bool(const QString&)>& openSaved)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return false;
    const QString title = QStringLiteral("Перечень тех.оборудования");
    // The same base names both the template looked for and the file saved.
    const QString base = ReportWordsFor(ReportKind::ReferenceBook).file + title;
    std::unique_ptr<sheets::Workbook> book
        = StartReportWorkbook(prompt, ReportTemplatePath(session.folder, base), ReportKind::ReferenceBook);
    if (!book)
        return false;
    NameReportSheet(prompt, book, title);
    sheets::Worksheet& sheet = book->activeSheet();
    bool written = sheet.setValue(1, 1, title);
    sheet.setBold(sheets::Range::cell(1, 1), true);
    sheet.setFontSize(sheets::Range::cell(1, 1), 14);
    const QStringList headings { QStringLiteral("Помещение"), QStringLiteral("Оборудование"), QStringLiteral("Марка"),
        QStringLiteral("Примечание") };
    const double widths[] = { 30, 40, 25, 40 };
    for (int c = 0; c < headings.size(); ++c) {
        // setValue stands left of && so that the cell is written even after an earlier failure;
        // one false result keeps `written` false to the end.
        written = sheet.setValue(3, c + 1, headings[c]) && written;
        sheet.setColumnWidth(c + 1, widths[c]);
    }
    sheet.setBold(sheets::Range { 3, 1, 3, 4 }, true);
    // The last row filled, starting at the headings: five records end at 8, and with none the
    // table is the heading row alone.
    int r = 3;
    // The inner joins leave out a record whose equipment or room does not exist. IDRJ comes last
    // in the order so that rows with equal names keep a fixed sequence.
    const bool read = Sql::forEachRow(*db,
        QStringLiteral("SELECT r.Name, o.Naim, o.Marka, rj.Prim FROM ROOM_JUR rj JOIN OBORUDOV o ON o.idObor = "
                       "rj.idObor JOIN ROOM r ON r.idRoom = rj.idRoom ORDER BY r.Name COLLATE NAMES, o.Naim COLLATE "
                       "NAMES, rj.IDRJ"),
        {}, [&](const QSqlQuery& q) {
            ++r;
            for (int c = 0; c < 4; ++c)
                written = sheet.setValue(r, c + 1, q.value(c).toString()) && written;
        });
    // Checked before saving, so a list cut short by a failed read or cell is not saved as a whole
    // one.
    if (!read || !written) {
        prompt.status(QStringLiteral("Готово."));
        prompt.message(
            QStringLiteral("Не удалось прочитать перечень технологического оборудования."), Prompt::Icon::Warning);
        return false;
    }
    // A long name or note wraps within its column, its row as tall as its lines.
    sheets::WrapToHold(sheet, sheets::Range { 3, 1, r, 4 });
    sheets::ExcelBorders(sheet, sheets::Range { 3, 1, r, 4 });
    // Without a template of the user's: A4 turned, which holds the four columns at full size, the captions
    // at the top of every page.
    if (!QFileInfo::exists(ReportTemplatePath(session.folder, base))) {
        sheets::PageSetup& page = sheet.pageSetup();
        page.paperSize = 9;
        page.landscape = true;
        page.fitToPage = true;
        // One page wide with a height of 0 means as many pages down as the rows need; limiting the
        // height as well would shrink a long list.
        page.fitWidth = 1;
        page.fitHeight = 0;
        page.titleFirstRow = 3;
        page.titleLastRow = 3;
    }
    // The title stands on the first page: the page header names the list on every page.
    if (sheet.pageSetup().header.isEmpty())
        sheets::NameEveryPage(sheet, title);
    const QString folder = ReportResultsFolder(session.folder);
    return SaveReport(prompt, *book, folder, FirstFreeResultName(folder, base), ReportKind::ReferenceBook, openSaved);
}

} // namespace Haccp
