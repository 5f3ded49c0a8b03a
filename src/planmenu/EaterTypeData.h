// The data that belongs to a type of eaters: the outputs of dishes, the norms of nutrition with their
// rows per meal, the dish volumes by meals and the physiological norms with their vitamin rows.
// Removing and copying them for a new type of eaters; the caller holds the transaction.
#pragma once

#include <QtGlobal>

class Database;

// Deletes the outputs, the norms with their meal rows and the physiological norms with their vitamin
// rows of the type of eaters; dish volumes and everything else stay. False when a statement failed.
[[nodiscard]] bool DeleteEaterTypeData(Database& db, qint64 idTypeEating);

// Copies every output row of `source` to `target`. False when a statement failed.
[[nodiscard]] bool CopyEaterTypeOutputs(Database& db, qint64 source, qint64 target);

// Copies the norms of `source` to `target`, each with its meal rows. False when a statement failed.
[[nodiscard]] bool CopyEaterTypeNorms(Database& db, qint64 source, qint64 target);

// Copies the dish volumes by meals of `source` to `target`. False when a statement failed.
[[nodiscard]] bool CopyEaterTypeVolumes(Database& db, qint64 source, qint64 target);

// Copies the physiological norms of `source` to `target`, each with its own vitamin rows.
// False when a statement failed.
[[nodiscard]] bool CopyEaterTypePhysiologicalNorms(Database& db, qint64 source, qint64 target);
