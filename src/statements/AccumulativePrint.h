// The printed accumulative statements of receipt and of expense of a store for a period: plain, with a
// running total after each day, and on the statutory forms OKUD 0504037 (receipt) and 0504038 (expense).
#pragma once

#include "statements/AccumulativeData.h"

#include <QString>

class Session;

enum class AccumulativeForm {
    Plain, // "Накопительная ведомость расхода продуктов"
    RunningTotal, // "... нарастающим итогом"
    Okud, // OKUD 0504037 for receipts, 0504038 for expenses
};

// The statement's title as its menu item names it.
QString AccumulativeTitle(bool expense, AccumulativeForm form);

// The note under the table where a product's lines came from lots of different prices: its "Цена за
// единицу" is then their average, the sum divided by the quantity; every other product's is its lots' price.
inline const QString AccumulativeAveragePriceNote = QStringLiteral(
    "Примечание. Цена за единицу продукта, выданного или поступившего по разным ценам, — средняя (итого сумма, "
    "деленная на итого количество); у остальных продуктов — цена их партий.");

// The template the statutory form is filled into ("Шаблоны").
QString AccumulativeOkudTemplate(bool expense);

// Prints the statement of `request` for the store named `storeName`. The saved file's path, or empty
// (nothing to print, no template of the statutory form, the documents not read, or the save failed:
// each said to the person).
QString PrintAccumulativeStatement(
    Session& session, const AccumulativeRequest& request, AccumulativeForm form, const QString& storeName);
