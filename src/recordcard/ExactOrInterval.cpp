#include "recordcard/ExactOrInterval.h"

#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"

using namespace Qt::StringLiterals;

namespace ExactOrInterval {

void choose(CardModel& card, int index)
{
    const WindowState mode = card.CardMode;
    if (mode != WindowState::NutrientDistributionShares && mode != WindowState::DishVolumes)
        return;
    FieldEvents::MarkChanged(card);
    const int exact = card.FieldIndex(u"Точно"_s);
    const int range = card.FieldIndex(u"Интервал"_s);
    const int value = mode == WindowState::NutrientDistributionShares ? card.FieldIndex(QString())
                                                                      : card.FieldIndex(u"Объем блюд, г"_s);
    const int low = mode == WindowState::NutrientDistributionShares ? card.FieldIndex(u"от"_s)
                                                                    : card.FieldIndex(u"Объем блюд (min), г"_s);
    const int high = mode == WindowState::NutrientDistributionShares ? card.FieldIndex(u"до"_s)
                                                                     : card.FieldIndex(u"Объем блюд (max), г"_s);
    const int last = card.lastIndex();
    for (int i : { exact, range, value, low, high }) {
        if (i < 0 || i > last)
            return;
    }
    const bool interval = index != exact;
    card.fields[exact].value = !interval;
    card.fields[range].value = interval;
    card.fields[value].enabled = !interval;
    card.fields[low].enabled = interval;
    card.fields[high].enabled = interval;
}

} // namespace ExactOrInterval
