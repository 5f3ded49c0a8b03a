// How every printed form becomes a workbook file: the template look-up and its question, the workbook
// made from the template (or a blank one), the sheet's name, the frame of a table, the first free
// result name in the documents folder, and the save with its closing message and status text.
#pragma once

#include "common/WindowState.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class ProgramFolder;
class Prompt;

namespace sheets {
class Workbook;
}

// What was printed; it decides the words of every text of the print.
enum class ReportKind { ReferenceBook, DocumentJournal, StockReport, StoreDocument, MenuRequirement };

// The stock balances: the report; the day menus and the store documents: a document journal; any other
// window: a reference book. (StoreDocument is the printout of one document from its editor.)
ReportKind ReportKindForWindow(WindowState windowState);

struct ReportWords {
    QString file; // template and result file names: "Справочник "
    QString question; // the print question: "справочник "
    QString progress; // the progress text: "справочника."
    QString closing; // missing-template question, closing message and status: "справочника "
    QString refusal; // a print refused for want of its template: "справочника " ("Меню-требования ")
};
ReportWords ReportWordsFor(ReportKind kind);

// The one status text while a form is made, naming what is made: "Идет создание печатной формы отчета."
// StartReportWorkbook shows it; the closing status of SaveReport, of a template that cannot be read or
// of PrintReadFailed replaces it.
QString PrintProgressText(ReportKind kind);

// A print that stops because what it prints cannot be read: "Не удалось прочитать <what>. Печатная
// форма отчета не создана." is said and the status says the form was not made, so no progress text
// stays behind. The empty path of a form not made.
QString PrintReadFailed(Prompt& prompt, ReportKind kind, const QString& what);

// A period as the printed forms write it: "с 01.12.2026 по 15.12.2026".
QString PeriodText(const QDate& from, const QDate& to);
// The reporting period of a statutory form: "декабрь 2026 г." for a whole month, else PeriodText.
QString ReportingPeriodText(const QDate& from, const QDate& to);

// The refusal to print a reference book without rows.
inline const QString EmptyBookText = QStringLiteral("Справочник пуст. Печать невозможна.");

// Extension of templates and results.
inline const QString ReportExtension = QStringLiteral(".xlsx");

// The template's file name: the base name (kind word, title and " (шаблон)"), a suffix and ".xlsx".
QString ReportTemplateFileName(const QString& baseName, const QString& suffix = {});
// Its path: the program folder's "Шаблоны" first, then the shipped one.
QString ReportTemplatePath(const ProgramFolder& folder, const QString& baseName, const QString& suffix = {});

// "Шаблон справочника не найден! Он должен находиться в файле "…" в папке "Шаблоны"." The start of
// both texts about a missing template.
QString MissingTemplateText(const QString& baseName, const QString& suffix, ReportKind kind);

enum class TemplateCheck { Found, WithoutTemplate, Cancelled };
// The template exists: Found. Otherwise the question whether to print without it (No preselected):
// Yes gives WithoutTemplate, No Cancelled.
TemplateCheck CheckReportTemplate(
    Prompt& prompt, const ProgramFolder& folder, const QString& baseName, const QString& suffix, ReportKind kind);

// How the refusal of a form without its template ends: with a full stop as a rule; most of the
// menu-requirement's forms have always said it without one.
enum class FinalStop { Kept, Left };

// A form that cannot be made without its template: true when the template exists, else the person is
// told that the print is impossible ("Шаблон справочника не найден! … в папке "Шаблоны". Печать невозможна.").
[[nodiscard]] bool RequireReportTemplate(Prompt& prompt, const ProgramFolder& folder, const QString& baseName,
    ReportKind kind, FinalStop stop = FinalStop::Kept);

// The workbook of the print: the template read into the model, or a blank workbook when there is none
// (status "Создаем рабочий лист"). Shows the progress text before and after. A template that exists but
// cannot be read ends the print: the person is told why (and whether it was their own template) and
// the result is null.
std::unique_ptr<sheets::Workbook> StartReportWorkbook(Prompt& prompt, const QString& templatePath, ReportKind kind);

// Names the active sheet (SheetName, then Cut31). When the name cannot be given, the print goes on in a
// further blank workbook (status "Создаем рабочий лист"); when a template is left aside so, the person
// is told.
void NameReportSheet(Prompt& prompt, std::unique_ptr<sheets::Workbook>& book, const QString& name);

// "Документы" in the program folder, or the program folder itself when there is no such folder.
QString ReportResultsFolder(const ProgramFolder& folder);
// The first of "<base>.xlsx", "<base> (1).xlsx", "<base> (2).xlsx", ... not present in `folder`; the base
// name is made safe for a file name first, and a base too long for the file system shortened in its middle
// (NameWithinBytes) so that the whole name keeps within FileNameBytes. Another `extension` (dot included) serves
// other documents.
QString FirstFreeResultName(const QString& folder, const QString& baseName, const QString& extension = ReportExtension);

// How SaveReport writes a workbook file: sheets::writeXlsx, unless a test puts a failing disk in its
// place. Returns the writer it replaces.
using WorkbookWriter = std::function<bool(const sheets::Workbook& book, const QString& path, QString* error)>;
WorkbookWriter SetWorkbookWriter(WorkbookWriter writer);

// The save every printed form goes through. Every sum the form marked as money is first given the money
// format (GiveMoneyItsFormat), every sheet made to read whole as it prints: every figure whole in its cell
// (FitFigures: the figure made smaller where its cell is too narrow), a text cut by its neighbour or
// its frame (a long name) wrapped in its cell and every row made as tall as the texts it holds
// (WrapCutTexts, FitRowsToTexts; a form that laid its pages out has done these already). Then the workbook
// is saved as folder/fileName (through a temporary file, so a failed save leaves nothing under that name)
// and the save reported: the closing message and status text for success or failure. On success the file
// is handed to `openSaved` when it is given. True when saved. A failure names its reason (a full disk, a
// folder that cannot be written). Without `announce` a success is told in the status text only, for a
// form printed among others that a message of their own closes; a failure is always said. `written` is
// called once the file is written or has failed, before anything is told: the book is not used after it,
// so that a caller may free it (and what it was made from) while the message is open.
bool SaveReport(Prompt& prompt, sheets::Workbook& book, const QString& folder, const QString& fileName, ReportKind kind,
    const std::function<bool(const QString&)>& openSaved = {}, bool announce = true,
    const std::function<void()>& written = {});
