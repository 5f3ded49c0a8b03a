// Exchanging the contents of two rows of a table whose order is the order of its ids (meals, planned
// days, planned dishes): the rows keep their keys and swap everything else that is named.
#pragma once

#include <QString>
#include <QStringList>

class Database;

// Exchanges the values of `columns` between the rows `first` and `second` (key column "id") of `table`.
// Table and column names are fixed texts of the caller, never input. The caller holds the transaction.
// False when either row is missing or a statement failed.
[[nodiscard]] bool ExchangeRowContents(
    Database& db, const QString& table, const QStringList& columns, qint64 first, qint64 second);
