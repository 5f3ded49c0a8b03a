// The ration control statement ("Ведомость контроля за рационом питания"): for each type of eaters
// with norms, per norm group the norm per person per day beside the grams issued per person on each
// day of the period by its menu-requirements (gross or net; with the store kept, what their posted
// expenses issued), their total, the average per day and the
// deviation of the average from the norm.
#pragma once

#include "reports/IssuedRations.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

namespace reports {

struct RationGroupRow {
    QString group;
    double norm = 0; // grams per person per day
    std::vector<double> perDay; // grams per person, one per day of the sheet, 2 decimals
    double total = 0;
    double average = 0; // the total over the days, 2 decimals
    std::optional<double> deviation; // per cent of the norm, 2 decimals; none without a norm above 0
};

struct RationSheet {
    qint64 type = 0;
    EaterTypeName name;
    std::vector<QDate> days;
    std::vector<RationGroupRow> rows;
};

// One sheet per type of eaters that has eaters in the period and norms, in the order of the types' ids;
// the groups in the order they were entered. A product belongs to the group of its norm row for the
// type; products without a norm for the type are left out. nullopt when something cannot be read.
[[nodiscard]] std::optional<std::vector<RationSheet>> RationControl(
    Database& db, const IssuedRations& issued, bool gross);

// Makes the statement for the period and saves it in the documents folder (one worksheet per type of
// eaters); the saved file's path, or empty (the reason is said to the person).
QString PrintRationControl(Session& session, const QDate& from, const QDate& to, bool gross);

// The days the statement shows (each sheet's, together), told after it is saved: the form takes
// ten working days from the start, which may end before the period the person had in mind.
QString RationControlDaysText(const std::vector<RationSheet>& sheets);

} // namespace reports
