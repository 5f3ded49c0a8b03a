/*
 * Checks the answers given for one imported card and copies them into the import's state.
 * CheckCardImportAnswers must pass first, because ApplyCardImportAnswers reads the output texts
 * again and drops any fault, so a bad text would be stored as 0 grams. Both go through
 * ReadImportOutput, so a text is checked and converted by the same rule. The weight reader and the
 * diet page arithmetic stand apart and keep no state.
 */
#include "imports/CardImportParameters.h"

#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "nutrition/RecipeLineLimit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<CardImportRefusal> CheckCardImportAnswers(const CardImportAnswers& a)
{
    if (a.cardName.isEmpty())
        return CardImportRefusal { QStringLiteral("Обязательно заполните название технологической карты."),
            CardImportField::Name };
    if (a.cardNumber.isEmpty())
        return CardImportRefusal { QStringLiteral("Обязательно заполните номер технологической карты."),
            CardImportField::Number };
    // Only -1 is refused here and in the two checks below; 0 passes, since it asks for a new row.
    if (a.collection.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите сборник рецептур."),
            CardImportField::Collection };
    if (a.category.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите категорию блюд."), CardImportField::Category };
    if (a.culinary.key == -1)
        return CardImportRefusal { QStringLiteral("Обязательно выберите вид кулинарной обработки."),
            CardImportField::Culinary };
    // All three texts of a tab are read before its output 1 is compared with 0: with "0" and "abc"
    // in the first two, the refusal names output 2. Outputs 2 and 3 may stay empty or 0.
    for (int i = 0; i < a.outputs.size(); ++i) {
        const QString* texts[] = { &a.outputs[i].output1, &a.outputs[i].output2, &a.outputs[i].output3 };
        for (int k = 0; k < 3; ++k)
            if (const QString fault = ReadImportOutput(*texts[k]).fault; !fault.isEmpty())
                return CardImportRefusal { u"Технологическая карта «%1»: значение \"%2\" поля \"Выход%3 блюда из XML\" "
                                           u"не корректно: %4. Введите целое число граммов от 0 до %5."_s.arg(
                                               a.cardName, texts[k]->trimmed(), QString::number(k + 1), fault,
                                               QString::number(MaxOutputGrams)),
                    CardImportField::Output, i, k };
        // Every tab, the last one included: a dish without an output cannot be planned for that type.
        if (ReadImportOutput(a.outputs[i].output1).grams == 0)
            return CardImportRefusal { u"Выход блюда должен быть больше нуля."_s, CardImportField::Output, i };
    }
    return std::nullopt;
}

ImportOutputReading ReadImportOutput(const QString& text, OutputSource source)
{
    if (text.trimmed().isEmpty())
        return {};
    // A negative output would take food back from the store, one past the column any amount at all; an
    // exponent or a letter is no typed number. A typed fraction of a gram is none the column keeps.
    const TypedNumbers::Bounds bounds { 0, static_cast<double>(MaxOutputGrams), source == OutputSource::Typed };
    // The whole-number demand is on for typed text only, so "150,5" is a fault when typed but
    // passes from a file.
    const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, bounds);
    if (fault != TypedNumbers::Fault::None)
        return { 0, TypedNumbers::faultText(fault, bounds) };
    // The range was checked before rounding, and the text is known to be a number, so the
    // dereference holds. Half to even makes 150,5 into 150 and 151,5 into 152.
    return { static_cast<qint64>(Rounding::roundEven(*TypedNumbers::typedNumber(text), 0)), {} };
}

ImportWeightReading ReadImportWeight(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const TypedNumbers::Bounds bounds { 0, MaxRecipeLineGrams, false };
    const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, bounds);
    // Too great a weight gets its own wording from the recipe line limit; other faults keep the
    // common text.
    if (fault == TypedNumbers::Fault::AboveGreatest)
        return { 0, u"больше "_s + MaxRecipeLineText() };
    if (fault != TypedNumbers::Fault::None)
        return { 0, TypedNumbers::faultText(fault, bounds) };
    // Unlike an output, a weight keeps its fraction.
    return { *TypedNumbers::typedNumber(text), {} };
}

void ApplyCardImportAnswers(const CardImportAnswers& a, CardImportState& state)
{
    state.ImportCardName = a.cardName;
    state.ImportCardNumber = a.cardNumber;
    state.ImportRecipeNumber = a.recipeNumber;
    // A new row is asked for by its name alone: a key the import had found would otherwise win.
    auto apply = [](const ImportChoice& choice, QString& name, qint64& id) {
        // For an existing row only the key is replaced, and the name in the state stays as it was.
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
    const auto grams = [](const QString& text) { return static_cast<double>(ReadImportOutput(text).grams); };
    for (const auto& o : a.outputs)
        state.ImportOutputs.append({ o.typeEatingId, grams(o.output1), grams(o.output2), grams(o.output3) });
    // Both collections are emptied, so no earlier link survives beside the ticked boxes; the new
    // links carry the corrected card name.
    state.ImportDietLinks.clear();
    state.ImportDietLinksByCard.clear();
    for (const auto& d : a.diets)
        if (d.ticked)
            state.ImportDietLinks.append({ a.cardName, d.typeMenuId });
}

namespace DietPages {

int back(int column)
{
    // A step that would fall below 0 leaves the column unchanged, so the first page stays put.
    return column - 2 < 0 ? column : column - 2;
}

int forward(int column, int boxCount)
{
    // First column of the last page: 30 boxes give 0, 31 give 2. Without boxes it is 0.
    const int last = boxCount > 0 ? 2 * ((boxCount - 1) / PageSize) : 0;
    return std::min(column + 2, last);
}

bool shown(int index, int column)
{
    // Column 2 shows boxes 30 to 59.
    return index >= ColumnHeight * column && index < ColumnHeight * column + PageSize;
}

} // namespace DietPages
