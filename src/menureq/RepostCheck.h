// What keeps a re-posting that the person set off from taking a lot below zero: the lots of the
// changed document and those the re-posted days share with other documents are followed day by day
// from the re-posting's first day, before the change and after it, inside the caller's transaction. Every change that
// re-posts the store (a correction of a posted document's lines, the document editor's OK) is checked by it.
#pragma once

#include "common/WindowState.h"
#include "menureq/Repost.h"
#include "store/LotDays.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Session;

namespace RepostCheck {

// The lots that the lines of a store document hold: a receipt's own lots, the lots an expense or a
// write-off draws on. nullopt when they cannot be read (logged).
[[nodiscard]] std::optional<QList<qint64>> DocumentLots(Database& db, WindowState kind, qint64 id);

// The expense documents that the re-posting of `asked` fills anew (whether agreed or not).
[[nodiscard]] std::optional<QList<qint64>> RefilledDocuments(Database& db, const AskedRepost& asked);

} // namespace RepostCheck

class RepostLotCheck {
public:
    // The store document whose change sets off the re-posting; none (0) for a re-posting of the day
    // a lot saved in the stock list left pending.
    explicit RepostLotCheck(WindowState kind = WindowState::Receipts, qint64 document = 0)
        : m_kind(kind)
        , m_document(document)
    {
    }

    // Before the change: the course of the document's lots and, with the re-posting agreed, of the
    // lots that other documents than the refilled expenses draw on from its first day (the refilled
    // days are issued from what a lot holds on each, so only such a document's day can fall short).
    // False on failure (logged).
    [[nodiscard]] bool before(Database& db, const AskedRepost& asked);

    // After the change and RepostAsked: the refusal to tell, "<lead>: остаток партии продукта … стал
    // бы меньше нуля …" naming the product, the lot, the day and the document of that day the lot
    // could not cover (the earliest day first, then by the product's name), for a lot that went below
    // zero on some day and lower than it was; an empty text when none did. nullopt on failure.
    [[nodiscard]] std::optional<QString> refusal(Database& db, const AskedRepost& asked, const QString& lead);

private:
    [[nodiscard]] bool follow(Database& db, const AskedRepost& asked);

    WindowState m_kind;
    qint64 m_document;
    QList<qint64> m_lots;
    QHash<qint64, LotCourse> m_before;
};

// Inside the caller's transaction, after check.before() and the caller's change: re-posts `asked`
// (RepostAsked) and checks the lots. nullopt when the change is not to be kept: the refusal, which
// begins with `lead`, or the failure is told, and the caller rolls back.
[[nodiscard]] std::optional<RepostedExpenses> RepostChecked(
    Session& session, const AskedRepost& asked, RepostLotCheck& check, const QString& lead);

// After the commit: the declined text, or the done text (followed by the refilled documents when
// `namesDocuments`) and the documents left short; nothing when there was nothing to re-post.
void TellRepost(Session& session, const AskedRepost& asked, const RepostedExpenses& reposted, bool namesDocuments);
