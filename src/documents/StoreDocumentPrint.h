// The printout of one store document (receipt, order, write-off, expense) as the document editor shows
// it: the document's template filled with the organisation, the header, one row per product, the
// totals and the total in words, saved in the documents folder.
#pragma once

#include "common/WindowState.h"
#include "money/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Session;

struct StoreDocumentPrint {
    WindowState kind = WindowState::Receipts;
    // The stored document; 0 while it has not been stored.
    qint64 id = 0;
    // The header as the editor shows it.
    QString number;
    QDate date;
    QString supplier; // receipt and order
    // The editor's line list: cell k is the text of list column k (cell 0 the hidden sort column).
    QList<QStringList> lines;
    // Each line's money as its sum column shows it, in the order of `lines`.
    std::vector<Kopecks> amounts;
};

// Where a kind's cells lie in its template: the base row (the line rows start below it) and the row of
// the number and the date.
struct StoreDocumentGrid {
    QString kindWord; // "Приход", "Заказ", "Списание", "Расход"
    int baseRow = 0;
    int numberRow = 0;
    int organisationRow = 0;
};
// The grid of a store document kind; an empty kind word for any other window.
StoreDocumentGrid StoreDocumentGridOf(WindowState kind);

// The warning that a document without lines cannot be printed.
QString EmptyDocumentText();

// Prints the document. A receipt, an order and an expense print the list, adjacent lines of the same
// product, unit and price joined into one row; a write-off prints its stored lines grouped by product,
// unit, price and reason, so it must be stored. The saved file's path, or empty (refused, cancelled or
// failed: said to the person). A saved file is handed to `openSaved` when it is given.
QString PrintStoreDocument(
    Session& session, const StoreDocumentPrint& document, const std::function<bool(const QString&)>& openSaved = {});
