// What keeps a re-posting that the person set off from taking a lot below zero: the lots of the
// changed document and those the re-posted days share with other documents are followed day by day
// from the re-posting's first day, before the change and after it, inside the caller's transaction. Every change that
// re-posts the store (a correction of a posted document's lines, the document editor's OK) is checked by it,
// and so is the re-posting after a change of stock set off on its own (RepostAfterChange.h), which stands
// above both, so that the re-posting and its check do not call each other.
#pragma once

#include "common/WindowState.h"
#include "posting/Repost.h"
#include "store/LotDays.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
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
    // The store document whose change sets off the re-posting (a stock lot: StockLots and its id);
    // none (0) for a re-posting of a day left pending.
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

    // A re-posting that says it is done leaves every lot it moved lines on or off at zero and above on
    // every day, whatever the lot stood at before (the re-posting of a pending day, a lot saved in the
    // stock list): only the other lots may stay as low as they were.
    void keepTouchedAtZero() { m_atZero = true; }

    // After the change and RepostAsked: the refusal to tell, "<lead>: остаток партии продукта … стал
    // бы меньше нуля …" naming the product, the lot, the day and the document of that day the lot
    // could not cover (the earliest day first, then by the product's name), for a lot that went below
    // zero on some day and lower than it was; an empty text when none did. nullopt on failure.
    [[nodiscard]] std::optional<QString> refusal(Database& db, const AskedRepost& asked, const QString& lead);

private:
    [[nodiscard]] bool follow(Database& db, const AskedRepost& asked);
    // With keepTouchedAtZero: the lots the refilled expenses' lines stand on now, added to m_touched.
    [[nodiscard]] bool touch(Database& db, const AskedRepost& asked);

    WindowState m_kind;
    qint64 m_document;
    bool m_atZero = false;
    QSet<qint64> m_touched;
    QList<qint64> m_lots;
    QHash<qint64, LotCourse> m_before;
};

// A posted store document's date stored with no re-posting at once (the document editor stores a
// changed header before it asks about the status): the re-posting is left pending from the earlier of
// the two days, and it will refill the approved menu-requirements' expenses from that day, moving
// their lines. So the document's lots are followed from that day with those lines left out, before
// the move and after it, inside the caller's transaction; what else they carry must stay covered.
class PendingMoveCheck {
public:
    PendingMoveCheck(WindowState kind, qint64 document, const QDate& from)
        : m_check(kind, document)
    {
        m_asked.from = from;
    }

    // Before the move (the caller puts the document's former date back for it). False on failure
    // (told when the re-posting cannot be selected, logged otherwise).
    [[nodiscard]] bool before(Session& session);
    // After the move: the refusal to tell, beginning with `lead` and naming the product, the lot, the
    // day and the document the lot could not cover; an empty text when none. nullopt on failure.
    [[nodiscard]] std::optional<QString> refusal(Database& db, const QString& lead);
    // After before(): whether approved menu-requirements from that day are to be re-posted.
    [[nodiscard]] bool repostsAny() const { return !m_asked.items.isEmpty(); }

private:
    // Runs `step` with the lines of the expenses the re-posting refills left out, then puts them back.
    [[nodiscard]] bool withoutRefilled(Database& db, const std::function<bool()>& step);

    RepostLotCheck m_check;
    AskedRepost m_asked;
    QList<qint64> m_refilled;
};

// Why a change is not kept when a menu-requirement's money it moves is refused: "<lead>: <refusal>".
[[nodiscard]] QString RefusedMoneyText(const QString& lead, const QString& refusal);

// Inside the caller's transaction, after check.before() and the caller's change: re-posts `asked`
// (RepostAsked) and checks the lots. nullopt when the change is not to be kept: the refusal, which
// begins with `lead` (a lot below zero, or a menu-requirement's money refused: RefusedMoneyText), or the
// failure is told, and the caller rolls back.
[[nodiscard]] std::optional<RepostedExpenses> RepostChecked(
    Session& session, const AskedRepost& asked, RepostLotCheck& check, const QString& lead);

// After the commit: the declined text, or the done text (followed by the refilled documents when
// `namesDocuments`) and the documents left short; nothing when there was nothing to re-post.
void TellRepost(Session& session, const AskedRepost& asked, const RepostedExpenses& reposted, bool namesDocuments);
