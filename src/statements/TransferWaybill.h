// The internal transfer waybill ("Накладная на внутреннее перемещение, передачу товаров") of a posted
// expense document: the issuing store, the receiving department, a line per product, unit and price,
// the total in words and the signatures of who issued and who received.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

// A posted expense document of the period with lines, as the choice lists it.
struct TransferWaybillDocument {
    qint64 id = 0;
    QString number;
    QDate date;
    // The stores its lines issue from, joined by ", ".
    QString stores;
    double sum = 0;
    // "№ Р-1 от 03.12.2026, Основной, 150,5 руб." for the list.
    QString text() const;
};

// By date, then in the order they were made; nullopt when they cannot be read (logged).
[[nodiscard]] std::optional<std::vector<TransferWaybillDocument>> TransferWaybillDocuments(
    Database& db, const QDate& from, const QDate& to);

struct TransferWaybillLine {
    QString product;
    QString unit; // the product's own unit, as every statement shows it
    double quantity = 0;
    double price = 0;
    double sum = 0;
};

// The document's counted lines (on lots that count) joined per product and price, in the product's own
// unit, by product name; nullopt when they cannot be read.
[[nodiscard]] std::optional<std::vector<TransferWaybillLine>> TransferWaybillLines(Database& db, qint64 document);

// Prints the waybill of `document` for the department named `department` (empty: a line to fill in by
// hand). The saved file's path, or empty (said to the person).
QString PrintTransferWaybill(Session& session, const TransferWaybillDocument& document, const QString& department);
