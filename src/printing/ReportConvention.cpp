#include "printing/ReportConvention.h"

#include "common/NameHelpers.h"
#include "common/PendingFile.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        return { u"Журнал документов "_s, u"журнал документов "_s, u"журнала документов."_s, u"журнала документов "_s };
    case ReportKind::StockReport:
        return { u"Справочник "_s, u"справочник "_s, u"отчета."_s, u"отчета "_s };
    case ReportKind::StoreDocument:
        return { u"Документ "_s, u"документ "_s, u"документа."_s, u"документа "_s };
    case ReportKind::MenuRequirement:
        return { u"Меню-требование "_s, u"меню-требование "_s, u"меню-требования..."_s, u"меню-требования "_s };
    case ReportKind::ReferenceBook:
        break;
    }
    return { u"Справочник "_s, u"справочник "_s, u"справочника."_s, u"справочника "_s };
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
    const QString text = u"Шаблон "_s + ReportWordsFor(kind).closing + u"не найден! Он должен находиться в файле \""_s
        + ReportTemplateFileName(baseName, suffix) + u"\" в папке \"Шаблоны\". Выполнить печать без шаблона?"_s;
    const auto answer = prompt.ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
    return answer == Prompt::Answer::Yes ? TemplateCheck::WithoutTemplate : TemplateCheck::Cancelled;
}

std::unique_ptr<sheets::Workbook> StartReportWorkbook(Prompt& prompt, const QString& templatePath, ReportKind kind)
{
    const QString progress = u"Идет создание печатной формы "_s + ReportWordsFor(kind).progress;
    prompt.status(progress);
    QString error;
    std::unique_ptr<sheets::Workbook> book;
    if (QFileInfo::exists(templatePath))
        book = sheets::readXlsx(templatePath, &error);
    if (!book) {
        if (!error.isEmpty())
            qWarning().noquote() << "Template not used:" << error;
        book = std::make_unique<sheets::Workbook>();
        prompt.status(u"Создаем рабочий лист"_s);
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
    book = std::make_unique<sheets::Workbook>();
    prompt.status(u"Создаем рабочий лист"_s);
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
    QString name = base + extension;
    for (int counter = 1; QFileInfo::exists(dir.filePath(name)); ++counter)
        name = base + u" (%1)"_s.arg(counter) + extension;
    return name;
}

bool OpenSavedReports(const Settings& settings)
{
    return settings.flag(Settings::Main, u"OpenPrintedForms"_s, true);
}

namespace {

// Writes under a temporary name in the same folder and renames it into place, so that the result name
// holds either the whole workbook or nothing.
bool saveWhole(const sheets::Workbook& book, const QString& path)
{
    PendingFile pending(path, u".xlsx"_s);
    if (!pending.taken()) {
        qWarning().noquote() << "Cannot write in" << QFileInfo(path).absolutePath() << pending.error();
        return false;
    }
    QString error;
    if (!sheets::writeXlsx(book, pending.path(), &error))
        return false;
    if (!pending.place()) {
        qWarning().noquote() << "Cannot place the saved workbook as" << path;
        return false;
    }
    return true;
}

} // namespace

bool SaveReport(Prompt& prompt, const sheets::Workbook& book, const QString& folder, const QString& fileName,
    ReportKind kind, const std::function<bool(const QString&)>& openSaved)
{
    const QString word = ReportWordsFor(kind).closing;
    const QString path = QDir(folder).filePath(fileName);
    if (!saveWhole(book, path)) {
        prompt.message(
            u"Печатная форма "_s + word + u"выполнена, но не сохранена в файле."_s, Prompt::Icon::Information);
        prompt.status(u"Печатная форма "_s + word + u"выполнена, но не сохранена."_s);
        return false;
    }
    prompt.message(u"Печатная форма "_s + word + u"выполнена и сохранена в файле \""_s + fileName + u"\"."_s,
        Prompt::Icon::Information);
    prompt.status(u"Печатная форма "_s + word + u"выполнена."_s);
    if (openSaved && !openSaved(path))
        qWarning().noquote() << "No program opened" << path;
    return true;
}
