// The recipe lines the reference lists show, read for several dishes in one query: product, comment
// and nested-dish lines with the names, units and nutrients they need.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class Database;

struct ListedLine {
    qint64 id = 0;
    qint64 product = 0; // the product, or the nested dish of a nested-dish line
    double brutto = 0;
    double netto = 0;
    bool nested = false;
    bool variant = false;
    bool comment = false;
    qint64 mainLine = 0;
    QString commentText;
    QString name; // product's or nested dish's name
    QString unit; // product's unit, or the nested dish's number
    std::optional<double> numrec;
    double fat = 0, protein = 0, carbohyd = 0, calories = 0; // per 100 g
};

enum class LineLevel {
    Own, // every line of the dish
    NestedWithVariants, // one level down: product lines and nested dishes, their alternatives too
    Nested, // one level down: product lines and nested dishes, no alternatives
};

// The lines of the dishes in `holderIn` (an SQL list of ids or "?" with `params`), by dish, in id order.
std::optional<QHash<qint64, QList<ListedLine>>> ReadListedLines(
    Database& db, const QString& holderIn, const QVariantList& params, LineLevel level);
// Every alternative line right after its main line; at one level down alternatives come last.
void OrderListedLines(QList<ListedLine>& lines, bool nestedLevel);
// An SQL list of ids ("0" when empty).
QString IdList(const QList<qint64>& ids);
