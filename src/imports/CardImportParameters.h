// The parameters of one technological card imported from a file, as the person corrects them
// before the card is written: their checks, the pages of the diet boxes and how the answers become
// the card import's state.
#pragma once

#include "imports/ImportContext.h"

#include <QList>
#include <QString>
#include <optional>

// The item chosen in a list of existing rows: -1 none, 0 a new row under `text`, else a row's key.
struct ImportChoice {
    QString text;
    qint64 key = -1;
};

struct CardImportAnswers {
    QString cardName;
    QString cardNumber;
    QString recipeNumber;
    ImportChoice collection;
    ImportChoice category;
    ImportChoice culinary;
    // One per type of eaters of the database, in tab order: outputs as typed.
    struct Outputs {
        qint64 typeEatingId = 0;
        QString output1;
        QString output2;
        QString output3;
    };
    QList<Outputs> outputs;
    // One per diet box, in box order.
    struct Diet {
        qint64 typeMenuId = 0;
        bool ticked = false;
    };
    QList<Diet> diets;
};

enum class CardImportField { Name, Number, Collection, Category, Culinary, Output };

struct CardImportRefusal {
    QString message;
    CardImportField field;
    int tab = -1; // the tab to select for an output
};

// The first check the answers fail, in the order name, number, collection, category, kind of
// processing, then the first output 1 of every tab that is 0; nullopt when they pass.
std::optional<CardImportRefusal> CheckCardImportAnswers(const CardImportAnswers& answers);

// An output as typed: the typed number (a decimal comma or point, group spaces); 0 for a text that is
// none, which the check refuses as an output of 0.
double ImportOutputValue(const QString& text);

// Writes accepted answers into the card import's state: header texts, for each of collection,
// category and kind of processing either the new row's name (key 0, the key then -1) or the
// existing row's key,
// the outputs (one per tab) and the diet links (one per ticked box).
void ApplyCardImportAnswers(const CardImportAnswers& answers, CardImportState& state);

// Diet boxes stand in columns of 15, two columns to a page; `column` is the first shown column.
namespace DietPages {
constexpr int ColumnHeight = 15;
constexpr int PageSize = 30;
int back(int column);
int forward(int column, int boxCount);
// Whether box `index` (from 0) is on the page that starts at `column`.
bool shown(int index, int column);
} // namespace DietPages
