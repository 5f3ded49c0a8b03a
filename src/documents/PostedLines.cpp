/*
 * Decides whether a document's lines may be changed in place, refusing a posted document that
 * moves stock.
 */
#include "documents/PostedLines.h"

#include "common/Prompt.h"
#include "common/Session.h"
#include "documents/DocumentHeader.h"

using namespace Qt::StringLiterals;

namespace Documents {

bool MayChangePostedLines(Session& session, const Layout& layout, qint64 id)
{
    if (!MovesStock(layout.kind) || id <= 0)
        return true;
    // Only a definite "not posted" lets the change through: an unreadable state refuses like a
    // posted one, with its own message.
    const std::optional<bool> posted = IsPosted(*session.db(), layout, id);
    if (posted && !*posted)
        return true;
    if (session.prompt) {
        session.prompt->message(posted ? u"Документ проведен по складу. Его строки можно изменить только с "
                                         "перепроведением склада, которое в этой версии программы недоступно."_s
                                       : u"Не удалось прочитать состояние документа."_s,
            Prompt::Icon::Warning);
    }
    return false;
}

} // namespace Documents
