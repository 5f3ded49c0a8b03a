/*
 * Switches a card between one exact value and a low-to-high interval in two window modes. A click
 * goes through choose, which marks the card changed and then has show set both option boxes and
 * enable the inputs of the chosen side. The five fields are looked up by caption on each call, so
 * no index is kept between calls.
 */
#include "recordcard/ExactOrInterval.h"

#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace ExactOrInterval {

namespace {

bool hasOptions(WindowState mode)
{
    return mode == WindowState::NutrientDistributionShares || mode == WindowState::DishVolumes;
}

struct Fields {
    int exact;
    int range;
    int value;
    int low;
    int high;
};

// The fields of the two options, found by their captions; none when the card lacks one.
std::optional<Fields> fieldsOf(const CardModel& card)
{
    const bool shares = card.CardMode == WindowState::NutrientDistributionShares;
    const Fields f {
        card.FieldIndex(u"Точно"_s),
        card.FieldIndex(u"Интервал"_s),
        shares ? card.FieldIndex(QString()) : card.FieldIndex(u"Объем блюд, г"_s),
        shares ? card.FieldIndex(u"от"_s) : card.FieldIndex(u"Объем блюд (min), г"_s),
        shares ? card.FieldIndex(u"до"_s) : card.FieldIndex(u"Объем блюд (max), г"_s),
    };
    const int last = card.lastIndex();
    for (int i : { f.exact, f.range, f.value, f.low, f.high }) {
        if (i < 0 || i > last)
            return std::nullopt;
    }
    return f;
}

} // namespace

void show(CardModel& card, bool interval, bool asLoaded)
{
    if (!hasOptions(card.CardMode))
        return;
    const auto f = fieldsOf(card);
    if (!f)
        return;
    // Written directly rather than through setValue, so showing an option does not by itself mark
    // the card changed.
    card.fields[f->exact].value = !interval;
    card.fields[f->range].value = interval;
    // Moving the baselines along keeps changed() false for both boxes.
    if (asLoaded) {
        card.fields[f->exact].baseline = !interval;
        card.fields[f->range].baseline = interval;
    }
    card.fields[f->value].enabled = !interval;
    card.fields[f->low].enabled = interval;
    card.fields[f->high].enabled = interval;
}

void choose(CardModel& card, int index)
{
    if (!hasOptions(card.CardMode))
        return;
    FieldEvents::MarkChanged(card);
    // An index other than the exact option's counts as the interval.
    if (const auto f = fieldsOf(card))
        show(card, index != f->exact, false);
}

} // namespace ExactOrInterval
