// The chemical composition report ("Отчет о химическом составе"): per type of eaters and day of the
// period, protein, fat, carbohydrates, energy and the card vitamins and minerals per person of what the
// day's menu-requirements issued (net or gross weights), beside the type's physiological norms, with
// the period's average.
#pragma once

#include "nutrition/VitaminColumns.h"
#include "reports/IssuedRations.h"

#include <QDate>
#include <QList>
#include <optional>
#include <vector>

class Database;
class Session;

namespace reports {

struct NutrientAmounts {
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
    // One per card vitamin, in the shared order.
    std::vector<double> vitamins;
};

struct CompositionDay {
    QDate date;
    double eaters = 0;
    NutrientAmounts perPerson; // 2 decimals
};

struct CompositionType {
    qint64 type = 0;
    EaterTypeName name;
    std::vector<CompositionDay> days;
    NutrientAmounts average; // over the days, 2 decimals
    // The type's physiological norms; none when it has none. A vitamin without a norm has 0.
    std::optional<NutrientAmounts> norm;
};

struct CompositionReport {
    QList<VitaminInfo> vitamins;
    std::vector<CompositionType> types;
};

// A product's composition is per 100 g of its edible part; it is applied to the weights as issued.
// nullopt when something cannot be read.
[[nodiscard]] std::optional<CompositionReport> ChemicalComposition(
    Database& db, const IssuedRations& issued, bool ReportByNetto);

// Makes the report for the period and saves it; the saved file's path, or empty (the reason said).
QString PrintChemicalComposition(Session& session, const QDate& from, const QDate& to, bool ReportByNetto);

} // namespace reports
