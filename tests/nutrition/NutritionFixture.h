// A test database with the real structure, and a small builder for the rows a case needs.
#pragma once

#include "support/TestEnvironment.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

class Database;

using Row = std::initializer_list<std::pair<QString, QVariant>>;

class NutritionDb {
public:
    explicit NutritionDb(TestEnvironment& env);

    Database& db() { return *m_db; }

    // Inserts a row and returns its key.
    qint64 insert(const QString& table, Row values);
    QVariant value(const QString& sql, const QVariantList& params = {});

    // Shorthands for the usual rows.
    qint64 unit(double koef);
    qint64 product(const QString& name, qint64 unit, Row more = {});
    qint64 dish(const QString& name, Row more = {});
    qint64 productLine(qint64 dish, qint64 product, double brutto, double netto);
    qint64 nestedLine(qint64 dish, qint64 nested, double netto, double brutto = 0);
    void portion(qint64 dish, qint64 typeEating, int grams);
    void setSeasonalLosses(bool on);

private:
    Database* m_db = nullptr;
};
