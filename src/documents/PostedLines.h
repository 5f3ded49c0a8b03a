// The seam between the document editor and the store engine for the lines of a posted document.
// A receipt, expense or write-off that is posted has moved stock, and later documents were posted
// against that stock; changing its lines in place would leave the lots' history wrong. Every change
// of lines (the record card, deleting lines) asks MayChangePostedLines first: the store engine's
// re-posting belongs there. Until the program has it, a change of a posted document's lines is refused.
#pragma once

#include "documents/DocumentLayout.h"

class Session;

namespace Documents {

// True when the lines of document `id` may be changed now: always for a draft, an order or a day
// menu. For a posted receipt, expense or write-off the refusal is reported and false returned.
[[nodiscard]] bool MayChangePostedLines(Session& session, const Layout& layout, qint64 id);

} // namespace Documents
