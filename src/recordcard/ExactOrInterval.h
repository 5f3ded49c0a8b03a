// The pair of options "Точно" / "Интервал" of the energy distribution (mode NutrientDistributionShares) and dish volume
// (mode DishVolumes) cards: the chosen option enables its inputs and disables the other's, whose texts stay.
#pragma once

class CardModel;

namespace ExactOrInterval {

// The person clicked the option of field `index`. Marks the card changed even when the option
// was already chosen. Other modes: nothing happens.
void choose(CardModel& card, int index);

} // namespace ExactOrInterval
