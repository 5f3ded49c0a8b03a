// The parameters of the export to the accounting system: the period and the kinds of documents,
// kept per user in the "Settings" section.
#pragma once

#include <QDate>
#include <array>

class ActionLog;
class Settings;

struct ExportParameters {
    QDate from;
    QDate to;
    // "Приход", "Расход", "Списание", "Заказ", "Меню-требование", "Остатки на начало периода".
    std::array<bool, 6> kinds { true, true, true, true, true, true };
    // Without store accounting only the menu-requirements can be exported.
    bool storeAccounting = true;
};

inline constexpr int ExportMenuRequirementKind = 4;

// The stored parameters: each date when stored and valid, else `today`; each kind when stored, else
// checked. Without store accounting every kind but the menu-requirements is off.
ExportParameters LoadExportParameters(const Settings& settings, const QDate& today, bool storeAccounting);

// Stores the parameters (dates as ISO text, kinds as "1"/"0" under "Ch1(i)") and logs the export.
void SaveExportParameters(Settings& settings, const ExportParameters& parameters, const ActionLog& log);
