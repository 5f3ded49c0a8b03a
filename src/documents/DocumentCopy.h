// Copying a document as a new draft, with its lines when asked: the header and the lines are stored
// in one transaction, and the source is never written.
#pragma once

#include "documents/DocumentHeader.h"

namespace Documents {

// Whether document `id` has lines; nullopt when they cannot be read.
[[nodiscard]] std::optional<bool> HasLines(Database& db, const Layout& layout, qint64 id);

struct CopyOutcome {
    SaveOutcome header;
    int linesCopied = 0;
};

// Stores the copy's header (request.copy set, request.copySource the source) and, with `withLines`,
// the source's lines under it. A copied receipt line is a new lot with the source lot's product,
// quantity, unit, price, sale-by date, status and store; expense and write-off lines point to the
// source's lots; an expense line is tested against the lot's balance at the copy's date like a typed
// line, and one that the person declines is left out. A day menu's lines take their eaters along.
[[nodiscard]] CopyOutcome CopyDocument(
    Session& session, const Layout& layout, const SaveRequest& request, bool withLines);

} // namespace Documents
