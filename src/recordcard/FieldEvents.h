// What happens in an open record card when the person works in its fields: the change mark, the
// checks of typed numbers, and the values other fields take from a change (sums and tax of a stock
// line, the quantities of a menu-requirement cell, units, prices, norms, dish lists, diets, recipe
// line kinds, sale-by dates). Each function works on the CardModel and reads the database only;
// questions and notices go through the session's Prompt. The window forwards its widgets' events
// here and shows the model again afterwards.
#pragma once

#include <QString>
#include <QVariant>

class CardModel;
class Session;

namespace FieldEvents {

// What the window does besides showing the model again.
struct Reaction {
    // A typed number was refused: the focus goes back into the field.
    bool refocus = false;
    // With refocus: the whole text is selected (a refused decimal); otherwise the caret goes to the start.
    bool selectWhole = false;
    // A question was asked while the focus left the field: a click on OK that moved the focus was
    // taken by the question, so the window saves when OK holds the focus.
    bool questionAsked = false;
};

// The card's change mark: the caption gets " *" once and the card counts as changed.
void MarkChanged(CardModel& card);

// A text, memo or password field now holds `text` (typed, or about to lose a character).
void textChanged(CardModel& card, int index, const QString& text);
// The focus entered a text field.
void textEntered(Session& session, CardModel& card, int index);
// The focus left a single-line text field: the number check of its kind, then what follows from it.
// A stock line's price follows its sum only when the sum the field holds as the focus leaves differs from
// what it showed before the person typed (typing the shown sum again, key by key, changes nothing).
[[nodiscard]] Reaction textLeft(Session& session, CardModel& card, int index);

// A date or time field now holds `value` (a null date or time for an empty one).
void dateChanged(CardModel& card, int index, const QVariant& value);
// The focus left a date field.
[[nodiscard]] Reaction dateLeft(Session& session, CardModel& card, int index);

// The option button of field `index` was clicked.
void optionClicked(CardModel& card, int index);
// The check box of field `index` was clicked and now is `on`.
void checkClicked(Session& session, CardModel& card, int index, bool on);

// An item of the list of field `index` was chosen (position `position`, -1 for none).
void comboClicked(Session& session, CardModel& card, int index, int position);
// The text of the list of field `index` was typed to `text`: it is completed from the list.
void comboTyped(Session& session, CardModel& card, int index, const QString& text);
// A key is about to act in the list of field `index`.
void comboKeyDown(Session& session, CardModel& card, int index);
// The focus left the list of field `index`.
[[nodiscard]] Reaction comboLeft(Session& session, CardModel& card, int index);

// The values the lists' first choices bring while the card loads (the brand of a room's equipment,
// the unit of a stock entry's preset product); they count as loaded, not as changes.
void LoadedChoices(Session& session, CardModel& card);

// The recipe line's kind from its boxes (mode Recipes): field 3's caption, list and the flags of the
// weights. Also run when another dish is chosen.
void RecipeLineKindFromBoxes(Session& session, CardModel& card);
// The main line of a variant or comment (mode Recipes): field 8 enabled and filled, or cleared.
void MainLineChoice(Session& session, CardModel& card);

} // namespace FieldEvents
