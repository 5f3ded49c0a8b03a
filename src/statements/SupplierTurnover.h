// What the store received from its suppliers over a period, from the lots of posted receipts: the
// turnover statement by suppliers (per supplier its receipts and their sum) and the supplier's card
// (one supplier's receipts line by line: date, number, product, quantity, price, sum, and the totals).
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

struct SupplierReceipts {
    qint64 supplier = 0; // 0: receipts that name no supplier
    QString name;
    qint64 documents = 0;
    double sum = 0; // unrounded
};

// Per supplier, by name; nullopt when the read fails (logged).
[[nodiscard]] std::optional<std::vector<SupplierReceipts>> ReadSupplierReceipts(
    Database& db, const QDate& from, const QDate& to);

struct SupplierCardLine {
    QDate date;
    QString document;
    qint64 product = 0;
    QString productName;
    QString unit; // the product's own unit
    double quantity = 0; // in the product's own unit
    double price = 0; // of one unit of the product's unit
    double sum = 0; // unrounded
};

// One supplier's received lots, by date, document and line; nullopt when the read fails (logged).
[[nodiscard]] std::optional<std::vector<SupplierCardLine>> ReadSupplierCard(
    Database& db, qint64 supplier, const QDate& from, const QDate& to);

// "Оборотно-сальдовая ведомость по поставщикам". The saved file's path, or empty (said to the person).
QString PrintSupplierTurnover(Session& session, const QDate& from, const QDate& to);
// "Карточка поставщика". The saved file's path, or empty (said to the person).
QString PrintSupplierCard(Session& session, qint64 supplier, const QDate& from, const QDate& to);
