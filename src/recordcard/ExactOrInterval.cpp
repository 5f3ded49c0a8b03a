#include "recordcard/ExactOrInterval.h"

#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"

using namespace Qt::StringLiterals;

namespace ExactOrInterval {

void choose(CardModel& card, int index)
{
    const int mode = card.CardMode;
    if (mode != 59 && mode != 55)
        return;
    FieldEvents::MarkChanged(card);
    const int exact = card.FieldIndex(u"Точно"_s);
    const int range = card.FieldIndex(u"Интервал"_s);
    const int value = mode == 59 ? card.FieldIndex(QString()) : card.FieldIndex(u"Объем блюд, г"_s);
    const int low = mode == 59 ? card.FieldIndex(u"от"_s) : card.FieldIndex(u"Объем блюд (min), г"_s);
    const int high = mode == 59 ? card.FieldIndex(u"до"_s) : card.FieldIndex(u"Объем блюд (max), г"_s);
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
