#include "imports/CardImportParameters.h"

#include "money/NumberInput.h"

#include <algorithm>

std::optional<CardImportRefusal> CheckCardImportAnswers(const CardImportAnswers& a)
{
    if (a.cardName.isEmpty())
        return CardImportRefusal { QStringLiteral("Обязательно заполните название технологической карты."),
            CardImportField::Name };
    if (a.cardNumber.isEmpty())
        return CardImportRefusal { QStringLiteral("Обязательно заполните номер технологической карты."),
            CardImportField::Number };
    if (a.collection.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите сборник рецептур."),
            CardImportField::Collection };
    if (a.category.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите категорию блюд."), CardImportField::Category };
    if (a.culinary.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите вид кулинарной обработки."),
            CardImportField::Culinary };
    // Every tab, the last one included: a dish without an output cannot be planned for that type.
    for (int i = 0; i < a.outputs.size(); ++i)
        if (ImportOutputValue(a.outputs[i].output1) == 0)
            return CardImportRefusal { QStringLiteral("Выход блюда должен быть больше нуля."), CardImportField::Output,
                i };
    return std::nullopt;
}

double ImportOutputValue(const QString& text)
{
    // The number the text begins with ("12 г" is 12), its group spaces of any kind skipped, so that
    // "1 000" typed with a no-break space is 1000, not 1.
    return NumberInput::leadingNumberCommaAsPoint(text);
}

void ApplyCardImportAnswers(const CardImportAnswers& a, CardImportState& state)
{
    state.ImportCardName = a.cardName;
    state.ImportCardNumber = a.cardNumber;
    state.ImportRecipeNumber = a.recipeNumber;
    // A new row is asked for by its name alone: a key the import had found would otherwise win.
    auto apply = [](const ImportChoice& choice, QString& name, qint64& id) {
        if (choice.key == 0) {
            name = choice.text;
            id = -1;
        } else {
            id = choice.key;
        }
    };
    apply(a.collection, state.ImportCollectionName, state.ImportCollectionId);
    apply(a.category, state.ImportCategoryName, state.ImportCategoryId);
    apply(a.culinary, state.ImportCulinaryName, state.ImportCulinaryId);
    state.ImportOutputs.clear();
    for (const auto& o : a.outputs)
        state.ImportOutputs.append({ o.typeEatingId, ImportOutputValue(o.output1), ImportOutputValue(o.output2),
            ImportOutputValue(o.output3) });
    state.ImportDietLinks.clear();
    state.ImportDietLinksByCard.clear();
    for (const auto& d : a.diets)
        if (d.ticked)
            state.ImportDietLinks.append({ a.cardName, d.typeMenuId });
}

namespace DietPages {

int back(int column)
{
    return column - 2 < 0 ? column : column - 2;
}

int forward(int column, int boxCount)
{
    const int last = boxCount > 0 ? 2 * ((boxCount - 1) / PageSize) : 0;
    return std::min(column + 2, last);
}

bool shown(int index, int column)
{
    return index >= ColumnHeight * column && index < ColumnHeight * column + PageSize;
}

} // namespace DietPages
