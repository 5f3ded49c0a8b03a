/*
 * Finds a card's fields by position or caption and turns a missing field into an empty answer
 * instead of an error. A failed caption search gives -1, fieldAt turns that into null, and the
 * key, text and tick readers turn null into no key, empty text and false. Refusals and questions
 * go through RuleSupport.
 */
#include "recordcard/rules/DishRuleSupport.h"

#include "common/Prompt.h"
#include "recordcard/rules/RuleSupport.h"

using namespace Qt::StringLiterals;

namespace DishRules {

const CardField* fieldAt(const SaveContext& ctx, int index)
{
    if (index < 0 || index >= ctx.model.fields.size())
        return nullptr;
    // The pointer aims into the model's own list, so it must not be kept across a change to that
    // list.
    return &ctx.model.fields[index];
}

int indexNamed(const SaveContext& ctx, const QString& caption)
{
    for (int i = 0; i < ctx.model.fields.size(); ++i) {
        if (ctx.model.fields[i].d.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const CardField* fieldNamed(const SaveContext& ctx, const QString& caption)
{
    return fieldAt(ctx, indexNamed(ctx, caption));
}

std::optional<qint64> keyAt(const SaveContext& ctx, int index)
{
    const CardField* f = fieldAt(ctx, index);
    return f ? f->key() : std::nullopt;
}

QString textAt(const SaveContext& ctx, int index)
{
    const CardField* f = fieldAt(ctx, index);
    return f ? f->text() : QString();
}

bool tickedAt(const SaveContext& ctx, int index)
{
    const CardField* f = fieldAt(ctx, index);
    return f && f->value.toBool();
}

bool refuse(SaveContext& ctx, const QString& text, int focus)
{
    static_cast<void>(RuleSupport::refuse(ctx, text));
    // Set after the shared refusal, so a focus given here is the one that stays.
    if (focus >= 0)
        ctx.focusField = focus;
    return false;
}

bool failed(SaveContext& ctx)
{
    return RuleSupport::refuseFailed(ctx, u"Не удалось прочитать или записать данные. Изменения не сохранены."_s);
}

bool askYes(SaveContext& ctx, const QString& text, bool questionIcon)
{
    return RuleSupport::prompt(ctx).ask(text, Prompt::Buttons::YesNo,
               questionIcon ? Prompt::Icon::Question : Prompt::Icon::None, {}, Prompt::Answer::Yes)
        == Prompt::Answer::Yes;
}

} // namespace DishRules
