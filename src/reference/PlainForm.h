// The plain printed forms laid out by the program itself (no template): an A4 sheet with the
// organisation and the title, framed tables of bold captions, signature lines, and the save in the
// documents folder with the closing message of the report convention.
#pragma once

#include "printing/ReportConvention.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class Database;
class Prompt;
class Session;

namespace sheets {
class Workbook;
class Worksheet;
} // namespace sheets

namespace PlainForm {

// A blank workbook in the forms' font; the status says a form of `kind` is being made.
std::unique_ptr<sheets::Workbook> newForm(Prompt& prompt, ReportKind kind);
// A4, fitted to the page's width.
void setupPage(sheets::Worksheet& sheet, bool landscape);
// The organisation's name on one line; empty when it cannot be read.
QString organisation(Database& db);
// The director's surname and initials; empty when there is none.
QString directorName(Database& db);
// A text that stays text.
void text(sheets::Worksheet& sheet, int row, int column, const QString& value);
// A line of text over the form's width.
void line(sheets::Worksheet& sheet, int row, int width, const QString& value, bool bold = false, double size = 0);
// The organisation and the title; the next free row.
int heading(sheets::Worksheet& sheet, Database& db, int width, const QString& title);
// Column captions in `row`, bold, wrapped and centred.
void captions(sheets::Worksheet& sheet, int row, int column, const QStringList& texts);
// Signature lines: the role, a line for the signature and the name; the next free row.
int signatures(sheets::Worksheet& sheet, int row, int width, const QList<std::pair<QString, QString>>& signers);
// Saves in the documents folder under the first free name; the saved path, or empty (said).
QString save(Session& session, const sheets::Workbook& book, const QString& baseName,
    ReportKind kind = ReportKind::ReferenceBook);

} // namespace PlainForm
