// The export of the store's documents to the accounting system: the posted documents of the chosen
// kinds and period, and the opening balances, in one UTF-8 XML file of our own documented schema
// ("Экспорт документов.xsd" of the program's data).
#pragma once

#include "exchange/ExportParameters.h"

#include <QString>

class Session;

// Why nothing was written when posted documents hold lines on lots that do not count, or dated before
// their lots count; their names follow.
inline const QString UncountedLotsText
    = QStringLiteral("В проведенных документах есть строки по партиям непроведенного или удаленного прихода или "
                     "датированные раньше партии; исправьте документы: ");

// The file the schema is kept in, in the program's data folder and beside every export.
inline const QString AccountingSchemaName = QStringLiteral("Экспорт документов.xsd");

// The file name of an export of the period: "Экспорт документов с 01.03.2026 по 31.03.2026.xml".
QString AccountingExportFileName(const QDate& from, const QDate& to);

struct AccountingExportResult {
    bool written = false;
    QString path;
    // Why nothing was written (empty when written).
    QString error;
    int documents = 0;
};

// Writes the export of `parameters` to `path`, whole or not at all: the file appears only when
// every document was read and written. Posted documents only (drafts move no stock), each once,
// dated within the period; the opening balances are the lots' balances at the end of the day
// before the period. Without store accounting only the menu-requirements are written. Progress
// goes to the session's prompt.
[[nodiscard]] AccountingExportResult WriteAccountingExport(
    Session& session, const ExportParameters& parameters, const QString& path);

// The export into the program folder's "Экспорт" (created when missing), with the schema copied
// beside it; tells the person where the file is, or why it is not there.
AccountingExportResult ExportToAccounting(Session& session, const ExportParameters& parameters);
