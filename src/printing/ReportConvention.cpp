#include "printing/ReportConvention.h"

#include "common/NameHelpers.h"
#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "formats/PendingFile.h"
#include "formats/ZipWriter.h"
#include "printing/MoneyCells.h"
#include "runstate/ProgramFolder.h"
#include "sheets/PageLayout.h"
#include "sheets/WholeFigures.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <utility>

using namespace Qt::StringLiterals;

ReportKind ReportKindForWindow(WindowState windowState)
{
    switch (windowState) {
    case WindowState::StockLots:
        return ReportKind::StockReport;
    case WindowState::DayMenus:
    case WindowState::Expenses:
    case WindowState::Receipts:
    case WindowState::WriteOffs:
    case WindowState::Orders:
        return ReportKind::DocumentJournal;
    default:
        return ReportKind::ReferenceBook;
    }
}

ReportWords ReportWordsFor(ReportKind kind)
{
    switch (kind) {
    case ReportKind::DocumentJournal:
        return { u"Журнал документов "_s, u"журнал документов "_s, u"журнала документов."_s, u"журнала документов "_s,
            u"журнала документов "_s };
    case ReportKind::StockReport:
        return { u"Справочник "_s, u"справочник "_s, u"отчета."_s, u"отчета "_s, u"отчета "_s };
    case ReportKind::StoreDocument:
        return { u"Документ "_s, u"документ "_s, u"документа."_s, u"документа "_s, u"документа "_s };
    case ReportKind::MenuRequirement:
        return { u"Меню-требование "_s, u"меню-требование "_s, u"меню-требования..."_s, u"меню-требования "_s,
            u"Меню-требования "_s };
    case ReportKind::ReferenceBook:
        break;
    }
    return { u"Справочник "_s, u"справочник "_s, u"справочника."_s, u"справочника "_s, u"справочника "_s };
}

QString PrintProgressText(ReportKind kind)
{
    return u"Идет создание печатной формы "_s + ReportWordsFor(kind).progress;
}

QString PrintReadFailed(Prompt& prompt, ReportKind kind, const QString& what)
{
    const QString word = ReportWordsFor(kind).closing;
    prompt.message(
        u"Не удалось прочитать "_s + what + u". Печатная форма "_s + word + u"не создана."_s, Prompt::Icon::Warning);
    prompt.status(u"Печатная форма "_s + word + u"не выполнена."_s);
    return {};
}

QString PeriodText(const QDate& from, const QDate& to)
{
    return u"с "_s + from.toString(u"dd.MM.yyyy"_s) + u" по "_s + to.toString(u"dd.MM.yyyy"_s);
}

QString ReportingPeriodText(const QDate& from, const QDate& to)
{
    if (from.day() == 1 && to == from.addMonths(1).addDays(-1)) {
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        return russian.standaloneMonthName(from.month(), QLocale::LongFormat).toLower() + u' '
            + QString::number(from.year()) + u" г."_s;
    }
    return PeriodText(from, to);
}

QString ReportTemplateFileName(const QString& baseName, const QString& suffix)
{
    return baseName + suffix + ReportExtension;
}

QString ReportTemplatePath(const ProgramFolder& folder, const QString& baseName, const QString& suffix)
{
    return folder.resource(u"Шаблоны/"_s + ReportTemplateFileName(baseName, suffix));
}

TemplateCheck CheckReportTemplate(
    Prompt& prompt, const ProgramFolder& folder, const QString& baseName, const QString& suffix, ReportKind kind)
{
    if (QFileInfo::exists(ReportTemplatePath(folder, baseName, suffix)))
        return TemplateCheck::Found;
    const QString text = MissingTemplateText(baseName, suffix, kind) + u" Выполнить печать без шаблона?"_s;
    const auto answer = prompt.ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
    return answer == Prompt::Answer::Yes ? TemplateCheck::WithoutTemplate : TemplateCheck::Cancelled;
}

namespace {

// "Шаблон <subject>не найден! Он должен находиться в файле "…" в папке "Шаблоны"", without the stop.
QString missingTemplate(const QString& subject, const QString& baseName, const QString& suffix)
{
    return u"Шаблон "_s + subject + u"не найден! Он должен находиться в файле \""_s
        + ReportTemplateFileName(baseName, suffix) + u"\" в папке \"Шаблоны\""_s;
}

} // namespace

QString MissingTemplateText(const QString& baseName, const QString& suffix, ReportKind kind)
{
    return missingTemplate(ReportWordsFor(kind).closing, baseName, suffix) + u'.';
}

bool RequireReportTemplate(
    Prompt& prompt, const ProgramFolder& folder, const QString& baseName, ReportKind kind, FinalStop stop)
{
    if (QFileInfo::exists(ReportTemplatePath(folder, baseName)))
        return true;
    prompt.message(missingTemplate(ReportWordsFor(kind).refusal, baseName, {}) + u". Печать невозможна"_s
            + (stop == FinalStop::Kept ? u"."_s : QString()),
        Prompt::Icon::Warning);
    return false;
}

std::unique_ptr<sheets::Workbook> StartReportWorkbook(Prompt& prompt, const QString& templatePath, ReportKind kind)
{
    const QString progress = PrintProgressText(kind);
    prompt.status(progress);
    if (templatePath.isEmpty() || !QFileInfo::exists(templatePath)) {
        prompt.status(u"Создаем рабочий лист"_s);
        prompt.status(progress);
        return std::make_unique<sheets::Workbook>();
    }
    QString error;
    std::unique_ptr<sheets::Workbook> book = sheets::readXlsx(templatePath, &error);
    if (!book) {
        // A form on a blank workbook in place of the template would be a different form, passed
        // off as this one: the print stops and says why.
        qWarning().noquote() << "Template not read:" << templatePath << error;
        const bool own = !QFileInfo(templatePath)
                              .absoluteFilePath()
                              .startsWith(QFileInfo(ProgramFolder::dataFolder()).absoluteFilePath() + u'/');
        prompt.status(u"Печатная форма "_s + ReportWordsFor(kind).closing + u"не выполнена."_s);
        prompt.message(u"Шаблон \""_s + QDir::toNativeSeparators(templatePath) + u"\" не удалось прочитать: "_s
                + SystemErrors::reasonIn(error, u"файл поврежден или не является книгой Excel (.xlsx)"_s)
                + u". Печатная форма "_s + ReportWordsFor(kind).closing + u"не выполнена."_s
                + (own ? u" Это ваш шаблон из папки программы \"Шаблоны\": он не использован. Исправьте или удалите "
                         "его, чтобы использовался шаблон, поставляемый с программой."_s
                       : QString()),
            Prompt::Icon::Warning);
        return nullptr;
    }
    prompt.status(progress);
    return book;
}

void NameReportSheet(Prompt& prompt, std::unique_ptr<sheets::Workbook>& book, const QString& name)
{
    const QString sheetName = Cut31(SheetName(name));
    if (book->renameSheet(book->activeSheet().name(), sheetName))
        return;
    qWarning().noquote() << "Sheet name not taken:" << sheetName;
    // A valid name is refused only when another sheet has it, which only a template brings; the
    // template is now left aside, and the person is told.
    const bool fromTemplate = sheets::Workbook::validSheetName(sheetName) && book->sheetCount() > 1;
    book = std::make_unique<sheets::Workbook>();
    prompt.status(u"Создаем рабочий лист"_s);
    if (fromTemplate)
        prompt.message(u"Шаблон печатной формы не использован: лист \""_s + sheetName
                + u"\" нельзя назвать так в этом шаблоне (такой лист в нем уже есть). Печатная форма сделана без "
                  "шаблона."_s,
            Prompt::Icon::Information);
}

QString ReportResultsFolder(const ProgramFolder& folder)
{
    const QString documents = folder.file(u"Документы"_s);
    return QFileInfo(documents).isDir() ? documents : folder.path();
}

QString FirstFreeResultName(const QString& folder, const QString& baseName, const QString& extension)
{
    const QString base = SafeFileName(baseName);
    const QDir dir(folder);
    // A name made of long names of stores, suppliers or products is shortened to what the file system takes,
    // the counter and the extension kept whole; the form itself still prints the names whole.
    const auto named = [&](const QString& suffix) {
        const QString tail = suffix + extension;
        return NameWithinBytes(base, FileNameBytes - tail.toUtf8().size()) + tail;
    };
    QString name = named({});
    for (int counter = 1; QFileInfo::exists(dir.filePath(name)); ++counter)
        name = named(u" (%1)"_s.arg(counter));
    return name;
}

namespace {

WorkbookWriter& workbookWriter()
{
    static WorkbookWriter writer = [](const sheets::Workbook& book, const QString& path, QString* error) {
        return sheets::writeXlsx(book, path, error);
    };
    return writer;
}

// Writes under a temporary name in the same folder and renames it into place, so that the result name
// holds either the whole workbook or nothing. False with the reason, in Russian, in `why`.
bool saveWhole(const sheets::Workbook& book, const QString& path, QString* why)
{
    PendingFile pending(path, u".xlsx"_s);
    if (!pending.taken()) {
        qWarning().noquote() << "Cannot write in" << QFileInfo(path).absolutePath() << pending.error();
        *why = pending.error();
        return false;
    }
    QString error;
    if (!workbookWriter()(book, pending.path(), &error)) {
        // The archive's failure is said in Russian already, naming the file; any other is the writer's own.
        *why = ZipWriter::isWriteFailure(error) ? error : SystemErrors::reasonIn(error, u"ошибка записи файла"_s);
        return false;
    }
    if (!pending.place()) {
        qWarning().noquote() << "Cannot place the saved workbook as" << path;
        *why = pending.error();
        return false;
    }
    return true;
}

// Writes the finished workbook and tells how it went.
bool writeReport(Prompt& prompt, const sheets::Workbook& book, const QString& folder, const QString& fileName,
    ReportKind kind, const std::function<bool(const QString&)>& openSaved, bool announce,
    const std::function<void()>& written)
{
    const QString word = ReportWordsFor(kind).closing;
    const QString path = QDir(folder).filePath(fileName);
    QString why;
    const bool saved = saveWhole(book, path, &why);
    if (written)
        written();
    if (!saved) {
        prompt.message(u"Печатная форма "_s + word + u"выполнена, но не сохранена в файле: "_s + why + u"."_s,
            Prompt::Icon::Warning);
        prompt.status(u"Печатная форма "_s + word + u"выполнена, но не сохранена."_s);
        return false;
    }
    // The folder too: the person looks for the file there, not only in the program that shows it.
    if (announce)
        prompt.message(u"Печатная форма "_s + word + u"выполнена и сохранена в файле \""_s + fileName
                + u"\" в папке \""_s + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"\"."_s,
            Prompt::Icon::Information);
    prompt.status(u"Печатная форма "_s + word + u"выполнена."_s);
    if (openSaved && !openSaved(path))
        qWarning().noquote() << "No program opened" << path;
    return true;
}

} // namespace

WorkbookWriter SetWorkbookWriter(WorkbookWriter writer)
{
    return std::exchange(workbookWriter(), std::move(writer));
}

bool SaveReport(Prompt& prompt, sheets::Workbook& book, const QString& folder, const QString& fileName, ReportKind kind,
    const std::function<bool(const QString&)>& openSaved, bool announce, const std::function<void()>& written)
{
    // First, so that the rows and cut texts are measured as the sums print.
    GiveMoneyItsFormat(book);
    for (int s = 0; s < book.sheetCount(); ++s) {
        sheets::Worksheet& sheet = book.sheet(s);
        // The figures and texts are measured against the columns as the file keeps them: a width between
        // whole pixels may come back narrower than the word it was made for.
        for (const auto& [column, width] : sheet.columnWidths())
            if (width != sheets::Worksheet::DefaultColumnWidth)
                sheet.setColumnWidth(column, sheets::KeptColumnWidth(width));
        // A figure too wide for its cell prints as "###": it is made smaller to fit, before the texts are
        // measured against the columns.
        sheets::FitFigures(sheet);
        // A wrapped caption or a merged text cut by the borders of a row too low for it reads as struck
        // through; a long name cut at the next column cannot be told from the names beside it.
        sheets::WrapCutTexts(sheet);
        sheets::FitRowsToTexts(sheet);
    }
    return writeReport(prompt, book, folder, fileName, kind, openSaved, announce, written);
}
