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
    int output = 0; // which of its three outputs, from 0
};

// The first check the answers fail, in the order name, number, collection, category, kind of
// processing, then, tab by tab, an output that is no whole number of grams in its column's range and
// an output 1 of 0; nullopt when they pass.
std::optional<CardImportRefusal> CheckCardImportAnswers(const CardImportAnswers& answers);

// An output typed into the dialog or written in a card file: grams from 0 to MaxOutputGrams, read as a
// typed number is (a decimal comma or point, group spaces); an empty text is 0. A typed output is a whole
// number ("150,0" is 150, "150,5" is refused); a file's may be a decimal, rounded to whole grams half to
// even, as the outputs' whole-number columns keep it.
struct ImportOutputReading {
    qint64 grams = 0;
    // Empty when the text is an output; else what is wrong with it ("не целое число").
    QString fault;
};
enum class OutputSource { Typed, File };
[[nodiscard]] ImportOutputReading ReadImportOutput(const QString& text, OutputSource source = OutputSource::Typed);

// A gross or net weight of a recipe line in a card file: grams from 0 to MaxRecipeLineGrams, read as a
// typed number is; an empty text is 0.
struct ImportWeightReading {
    double grams = 0;
    // Empty when the text is a weight; else what is wrong with it ("меньше 0", "больше 100 000 г (100 кг)").
    QString fault;
};
[[nodiscard]] ImportWeightReading ReadImportWeight(const QString& text);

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
