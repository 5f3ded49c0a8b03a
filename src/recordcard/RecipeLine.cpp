// Check boxes of the record card and the kinds of a recipe line (product, nested dish, comment,
// variant of another line).
#include "common/WindowState.h"
#include "recordcard/CardLoader.h"
#include "recordcard/CardModel.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/FieldEventsDetail.h"
#include "runstate/Session.h"

using namespace Qt::StringLiterals;

namespace FieldEvents {

using namespace Detail;

namespace {

// An index past the end of a shorter card counts as not ticked.
bool ticked(const CardModel& card, int index)
{
    return index < card.fields.size() && card.fields[index].value.toBool();
}

// One choice among boxes: ticking one clears the others; clearing one leaves none ticked.
void oneOf(CardModel& card, int index, std::initializer_list<int> group)
{
    bool inGroup = false;
    for (int k : group)
        inGroup = inGroup || k == index;
    // A click on box 5 passes through the { 1, 2, 3 } call unchanged, so both groups can be tried
    // in turn.
    if (!inGroup || !ticked(card, index))
        return;
    for (int k : group) {
        if (k != index && k < card.fields.size())
            put(card, k, false);
    }
}

} // namespace

// Rebuilds field 3 from the two line flags, not from the boxes, so checkClicked sets the flags
// first; a comment wins if both are set.
void RecipeLineKindFromBoxes(Session& session, CardModel& card)
{
    if (card.fields.size() < 9)
        return;
    CardField& ingredient = card.fields[3];
    RecipeLineKind kind = RecipeLineKind::Product;
    if (card.RecipeLineIsComment) {
        kind = RecipeLineKind::Comment;
        // The chosen ingredient's name becomes the comment to edit.
        const QString kept = ingredient.text();
        ingredient.items.clear();
        ingredient.itemKinds.clear();
        ingredient.value = -1;
        ingredient.typedText = kept;
        card.fields[8].label = u"Комментарий к"_s;
    } else if (card.RecipeLineIsNested) {
        kind = RecipeLineKind::Nested;
    }
    // Read before the refill below drops the choice. Only a product line looks its key up again; a
    // nested one starts with nothing chosen.
    const std::optional<qint64> keptKey = kind == RecipeLineKind::Product ? ingredient.key() : std::nullopt;
    QList<FieldDescriptor> descriptors;
    for (const CardField& f : card.fields)
        descriptors << f.d;
    LayoutProvider::applyRecipeLineKind(descriptors, kind, ticked(card, 6));
    // Copying back by index relies on applyRecipeLineKind keeping the number and order of the
    // descriptors.
    for (int i = 0; i < card.fields.size(); ++i)
        card.fields[i].d = descriptors[i];
    ingredient.label.reset();
    // Leaving here keeps the comment text, which the steps below would wipe.
    if (kind == RecipeLineKind::Comment)
        return;
    FillCardList(session, card, 3);
    ingredient.value = -1;
    ingredient.typedText.clear();
    if (keptKey)
        static_cast<void>(card.selectKey(3, *keptKey, true)); // the product is gone: nothing chosen
}

void MainLineChoice(Session& session, CardModel& card)
{
    if (card.fields.size() < 9)
        return;
    CardField& main = card.fields[8];
    // With neither box ticked the field must be optional, or the save would demand a main line
    // from a disabled list.
    if (!ticked(card, 7) && !ticked(card, 6)) {
        main.enabled = false;
        main.value = -1;
        main.typedText.clear();
        main.d.required = FieldRequirement::Optional;
        return;
    }
    main.enabled = true;
    card.request.PresetRecipeRow = card.fields[1].key().value_or(0);
    // A main line already chosen survives a switch between boxes 6 and 7; only an empty choice
    // refills the list.
    if (!main.key()) {
        FillCardList(session, card, 8);
        main.value = -1;
    }
    NumberRepeatedNames(main.items);
    // The save refuses a variant without a main line, but validateField lets a comment line
    // through without one.
    main.d.required = FieldRequirement::Required;
}

void checkClicked(Session& session, CardModel& card, int index, bool on)
{
    if (index < 0 || index >= card.fields.size() || card.fields[index].d.kind != FieldKind::Check)
        return;
    // While the card loads, stored values go in as they are, without clearing other boxes or
    // refilling lists.
    if (card.CardLoading) {
        card.fields[index].value = on;
        return;
    }
    put(card, index, on);
    switch (card.CardMode) {
    case WindowState::PrintParameters:
        oneOf(card, index, { 1, 2, 3 });
        oneOf(card, index, { 5, 6 });
        break;
    case WindowState::PrintParametersCopy:
        oneOf(card, index, { 1, 2, 3 });
        break;
    case WindowState::Recipes:
        if (card.fields.size() < 9)
            break;
        // Box 7 excludes 2 and 6, while 2 and 6 may stand together: with both ticked, a click on 7
        // clears both and leaves a comment line. MainLineChoice and the flags read the boxes, so
        // they come after this.
        if (on && index == 6)
            put(card, 7, false);
        if (on && index == 7) {
            put(card, 6, false);
            put(card, 2, false);
        }
        if (on && index == 2)
            put(card, 7, false);
        MainLineChoice(session, card);
        card.RecipeLineIsNested = ticked(card, 2);
        card.RecipeLineIsComment = ticked(card, 7);
        // A variant keeps its ingredient; the other boxes change the line's kind.
        if (index != 6)
            RecipeLineKindFromBoxes(session, card);
        break;
    case WindowState::Search:
        resetSearch(session);
        break;
    default:
        break;
    }
}

} // namespace FieldEvents
