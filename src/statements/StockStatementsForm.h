// The pieces the store's printed statements share: the words for the store and the period, the
// institution's details of the statutory forms and their codes block, the unit's code by OKEI.
#pragma once

#include "statements/StatementData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Prompt;
class Session;

namespace sheets {
class Worksheet;
}

namespace PlainForm {
class Statement;
}

namespace StockStatementsForm {

// "Склад: Основной", or "Склад: все склады" for a statement over every store.
QString storeLine(const StatementCatalogue& catalogue, const std::optional<qint64>& store);
// The store's name for a file name: the store, or "все склады".
QString storeWord(const StatementCatalogue& catalogue, const std::optional<qint64>& store);
// Said when a statement is asked for a store that does not exist (deleted meanwhile): nothing is made.
inline const QString NoSuchStoreText = QStringLiteral("Склад не найден: возможно, он удален. Ведомость не создана.");
// True when the store exists; otherwise says why no statement is made (the store is missing, or it could
// not be read) and returns false.
[[nodiscard]] bool RequireStore(Database& db, Prompt& prompt, qint64 store);

// The names a statement over the scope reads first, without the rows of products in units of their own;
// nullopt when there is no database, when the scope's store does not exist (said with NoSuchStoreText) or
// when the read fails (said by PrintReadFailed as a read of `what`).
std::optional<StatementCatalogue> ReadScopeCatalogue(
    Session& session, const StatementScope& scope, const QString& what);

// What a statement over a scope reads first: the names, and every lot's turnover over the scope.
struct StatementLots {
    StatementCatalogue catalogue;
    std::vector<LotTurnover> lots;
};
// Reads them; nullopt when there is no database, when the scope's store does not exist (said with
// NoSuchStoreText) or when a read fails (said by PrintReadFailed as a read of `what`).
std::optional<StatementLots> ReadStatementLots(Session& session, const StatementScope& scope, const QString& what);

// What the statutory forms say of the institution (INF); empty texts where the row holds none.
struct Institution {
    QString name;
    QString okpo;
    QString unit; // the structural unit
    QString responsible; // the materially responsible person, surname and initials
};
Institution ReadInstitution(Database& db);

// The code by OKEI of a unit's name (кг 166, г 163, л 112, шт 796, ...); empty when unknown.
QString okeiCode(const QString& unit);

// The note under a form that prints a product's price once where the product's lots came at several
// prices: its price is then the average (see LotsOrAveragePrice) of the balance it shows.
inline const QString AveragePriceNote = QStringLiteral(
    "Примечание. Цена продукта, партии которого поступили по разным ценам, — средняя: стоимость остатка на "
    "конец периода, деленная на его количество (без остатка — на начало периода, без него — поступления); у "
    "остальных продуктов — цена их партий.");
// Writes AveragePriceNote in `row` over columns 1..width, wrapped there when the workbook is saved; the
// next free row.
int averagePriceNote(PlainForm::Statement& frame, int row, int width);

// The title, centred over columns 1..width-3 (or 1..textEnd, when given and narrower), and beside it the
// codes block in the last two columns: "Коды", "Форма по ОКУД" with `okud`, "Дата" with `date`, "по ОКПО".
// Then the lines of the institution, the structural unit and the responsible person, and `extra` lines;
// a text longer than its room wraps. The next free row.
int statutoryHeading(PlainForm::Statement& frame, int width, const QString& title, const QString& subtitle,
    const QString& okud, const QDate& date, const Institution& institution, const QStringList& extra, int textEnd = 0);

} // namespace StockStatementsForm
