// A small store on a test database: units, products, two stores, a menu type by meals with two
// types of eaters, one dish, and helpers for day menus, receipts, lots and documents.
#pragma once

#include "support/TestEnvironment.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QVariant>

class Database;

class StoreFixture {
public:
    StoreFixture();

    // A day menu of the dish at breakfast with the eaters of each type.
    qint64 dayMenu(
        const QDate& date, qint64 kidsEaters, qint64 staffEaters, const QString& number = QStringLiteral("1"));
    qint64 receipt(const QDate& date, bool posted);
    // A lot of `product` in its own unit; `saleBy` invalid for none; an opening lot when `receiptId` is 0.
    qint64 lot(qint64 product, double quantity, const QDate& saleBy, qint64 receiptId, double cost = 10,
        const QDate& openingDate = {});
    qint64 expenseDocument(const QDate& date, bool posted);
    qint64 expenseLine(qint64 document, qint64 lotId, double quantity);

    // The balance of every counted lot at `date`.
    QMap<qint64, double> balances(const QDate& date);
    // The expense lines of a document: lot -> quantity, summed per lot.
    QMap<qint64, double> lines(qint64 document);
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Every row of `sql`, its columns in order.
    QList<QVariantList> rows(const QString& sql);
    // The day menu's menu-requirement built, expensed from the lots and executed, as the windows do it;
    // with `wholly`, every product must have been issued.
    void executeMenuRequirement(qint64 dayMenu, bool wholly = false);

    TestEnvironment env;
    Database* db = nullptr;
    qint64 kg = 0, piece = 0;
    // potato: kg, two decimals; milk: kg, three decimals; egg: pieces of 50 g, whole units.
    qint64 potato = 0, milk = 0, egg = 0;
    qint64 store = 0, otherStore = 0;
    qint64 menuType = 0, kids = 0, staff = 0, breakfast = 0;
    // 100 g of the dish: potato 150 g gross, 120 g net; milk 20 g; egg 25 g. Portion: kids 200 g, staff 250 g.
    qint64 dish = 0;
};
