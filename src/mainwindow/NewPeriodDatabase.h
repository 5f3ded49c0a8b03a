// "Переход на новую базу данных": the store's move to a new period. The new file keeps every
// reference book, plan-menu, norm, the organisation's card and the settings kept in the file, holds
// no document of any journal, and opens the store with each lot that has stock at the end of the
// chosen date as a posted opening lot. It is built from a copy of the open file beside the target
// and renamed into place at the end, so a failure leaves no new file; the open file is only read.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class Database;
class Session;

// The lots whose balance at the end of `date` is below zero, one text each naming the product, its
// store, its delivery date and the balance in the lot's unit; nullopt when they cannot be read.
[[nodiscard]] std::optional<QStringList> LotsBelowZero(Database& db, const QDate& date);

// The number of journal documents and opening lots dated after `date`, which the new file does not
// take; nullopt when they cannot be counted.
[[nodiscard]] std::optional<qint64> DocumentsAfter(Database& db, const QDate& date);

// Appends the rows of the balance query `balanceSql` to the lots as posted opening lots. Its columns,
// in order: id_product, ost (the quantity), date_realization, cost, id_ed_izmer, NDS, IDSS, rdate22
// (the delivery date), rdtime, sum_NDS, own (the lot's own amount, LotMoney; empty for none). False on
// failure (logged).
[[nodiscard]] bool AppendPostedLots(Database& db, const QString& balanceSql, const QVariantList& params = {});

// Empties every journal of the file `db`: the store's documents with their lots, the orders, the day
// menus, the menu-requirements with their working copy, the vitaminisation journal. Then appends
// `carriedSql`'s rows as opening lots. One transaction; false on failure (logged, the reason in
// Russian in *error when given).
[[nodiscard]] bool OpenNewPeriod(
    Database& db, const QString& carriedSql, const QVariantList& params = {}, QString* error = nullptr);

// Makes the new database at `target` from the open one with the lots of the end of `date`. Refuses,
// naming them, when a lot's balance is below zero, and refuses the open file or a folder as the
// target; then says what the move does (and which later documents it leaves out) and asks to go on,
// and asks before replacing a file at `target`. Only then `releaseDatabase` is called (it closes
// the open windows and may refuse, which ends the move quietly) and the file is written. Failures
// are said to the person. The number of lots carried when the new file is in place, nullopt
// otherwise; the session keeps its database either way.
// Before all that, and again once the windows are let go, a re-posting still pending is done first,
// with its questions; declined or refused, the move stops, naming its day.
[[nodiscard]] std::optional<qint64> MakeNewPeriodDatabase(
    Session& session, const QDate& date, const QString& target, const std::function<bool()>& releaseDatabase = {});
