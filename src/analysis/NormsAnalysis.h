// The plan-menu against the norms of nutrition: the grams planned per product and type of eaters over
// the analysed days, averaged per day and set beside each norm (over the period), and the same per
// planned day (by days); with the lists the window shows, norm group totals and their deviations.
#pragma once

#include "analysis/AnalysisRows.h"
#include "analysis/PlanProducts.h"

#include <optional>
#include <vector>

class Database;
class RecipeGraph;

// One norm of a product for a type of eaters, with what is planned of the product.
struct NormComparison {
    qint64 id_product = 0;
    qint64 typeEating = 0;
    QString dd; // the day's name (by days over every day only)
    QString tt; // the type of eaters: its short name, with ". " and the menu type's name when INF.tipAndtip
    QString pp; // the product's name
    double plan = 0; // grams per day
    double norm = 0;
    double otkl = 0; // plan to norm in per cent; 0 when the norm is not above 0
    double otklRazn = 0; // plan less norm; 0 when the norm is not above 0
    QString gname; // the norm group
};

struct UncoveredProduct {
    QString pname;
    QString shname;
    friend bool operator==(const UncoveredProduct&, const UncoveredProduct&) = default;
};

struct PeriodNorms {
    // The days taken: those of the stored period that are planned days of the menu type.
    int dayCount = 0;
    // Every planned product occurrence of the analysed days (the by-days comparison reads them).
    std::vector<PlannedProduct> planned;
    // One row per norms row with a norm of an active type of eaters of the menu type, by type, group, product.
    std::vector<NormComparison> rows;
    // Planned products none of whose types of eaters has a norm for them, by type and name.
    QList<UncoveredProduct> uncovered;
};

// The comparison over the analysed period. The plan of a product is its grams over the analysed days
// divided by the number of days actually analysed. nullopt when something cannot be read (logged).
[[nodiscard]] std::optional<PeriodNorms> PeriodNormsAnalysis(Database& db, RecipeGraph& graph, qint64 menuType);

// The comparison by days, from the planned rows of the last period analysis: for `day`, or for every
// analysed day when `day` is -1. Only planned products with a norm for their type of eaters take part.
// nullopt when the norms cannot be read (logged).
[[nodiscard]] std::optional<std::vector<NormComparison>> DayNormsAnalysis(
    Database& db, qint64 menuType, const std::vector<PlannedProduct>& planned, qint64 day);

// The list of the comparison over the period: the uncovered products, then "Итог" with each type of
// eaters, its norm groups (those with nothing planned at their lowest product, plan 0) and the planned
// products, every group totalled against its norm.
[[nodiscard]] AnalysisRows PeriodNormsRows(const PeriodNorms& result);

// The list of the comparison by days (with day rows when `allDays`).
[[nodiscard]] AnalysisRows DayNormsRows(const std::vector<NormComparison>& rows, bool allDays);

// The text of the status bar after the comparison.
inline const QString NormsAnalysisDone = QStringLiteral("Анализ плана-меню выполнен.");
