// The vitamins and minerals as data: the one ordered list of card vitamins that the nutrient
// calculation and every window share, and the per-vitamin column and field lists the windows splice
// behind their own declarations.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

struct VitaminInfo {
    qint64 id = 0;
    QString shortName; // vitamin.shname, taken unchanged
};

// A vitamin's column caption with the unit its amounts are kept in, as the products book shows it:
// "C, мг".
QString VitaminCaption(const QString& shortName);

// Vitamins are always taken in ascending id, so positions agree between every list and calculation.
// Card vitamins are those marked ispCard. nullopt when the table cannot be read.
[[nodiscard]] std::optional<QList<VitaminInfo>> CardVitamins(Database& db);
[[nodiscard]] std::optional<QList<VitaminInfo>> AllVitamins(Database& db);

// The lists of one mode: one item per vitamin joined by "/", empty when there is no vitamin.
// Card mode (record card fields) fills captions, widths, kinds, fields and the four VitaminCard* lists;
// list mode (list columns) fills captions, widths, kinds, fields, VitaminMaxLengths and VitaminFlags.
// A "$" field stands for the amount of the vitamin whose short name follows it.
struct VitaminColumnLists {
    QString VitaminCaptions;
    QString VitaminWidths;
    QString VitaminKinds;
    QString VitaminFields;
    QString VitaminCardKinds;
    QString VitaminCardRequired;
    QString VitaminCardLocked;
    QString VitaminCardNumberKinds;
    QString VitaminMaxLengths;
    QString VitaminFlags;
};

// `wide` (list mode only) lets a column grow to 500 twips instead of 150.
VitaminColumnLists VitaminColumns(const QList<VitaminInfo>& vitamins, bool forCard, bool wide);
[[nodiscard]] std::optional<VitaminColumnLists> VitaminColumns(Database& db, bool forCard, bool wide, bool allVitamins);
