// The pair of options "Точно" / "Интервал" of the energy distribution (mode NutrientDistributionShares)
// and dish volume (mode DishVolumes) cards: the chosen option enables its inputs and disables the
// other's, whose texts stay.
#pragma once

class CardModel;

namespace ExactOrInterval {

// The person clicked the option of field `index`. Marks the card changed even when the option
// was already chosen. Other modes: nothing happens.
void choose(CardModel& card, int index);

// Shows the interval option (or the exact one) chosen, with the inputs that belong to it; with
// `asLoaded` the choice is also the loaded value. Other modes: nothing happens.
void show(CardModel& card, bool interval, bool asLoaded);

} // namespace ExactOrInterval
