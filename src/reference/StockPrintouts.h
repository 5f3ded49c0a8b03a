// The printouts of the stock balances book: the movement journal of chosen products in a store and the
// balances of a store's lots at a date. Only posted documents move stock (the lot rule).
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Session;

// For each product, in the product's own unit: the receipts and opening lots into the store, the
// issues and write-offs out of it, day by day with the balance after each. The saved file's path, or
// empty (said to the person).
QString PrintStockMovements(
    Session& session, qint64 store, const QString& storeName, const QList<qint64>& products, const QDate& until);

// Every lot of the store with a balance at the date: product, unit, lot day, price, balance and sum,
// and the total sum. The saved file's path, or empty.
QString PrintStockBalances(Session& session, qint64 store, const QString& storeName, const QDate& date);
