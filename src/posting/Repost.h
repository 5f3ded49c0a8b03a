// Re-posting after a change of stock: every approved menu-requirement dated on or after the day of
// the change has its expense issued anew from the lots as they now stand, in date order.
#pragma once

#include "store/ExpenseIssue.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Session;

struct RepostRequest {
    QDate from;
    // The day menu whose menu-requirement is being posted at this moment: left out.
    std::optional<qint64> excludedDayMenu;
    // Closes every open menu-requirement window and document editor, each asking its own save
    // questions first; false when the person kept one open. Unset: nothing is open.
    std::function<bool()> closeWindows;
    // Brings the open reference window forward and makes it show the stock as the run left it;
    // called at the end of every run, whatever its outcome. Unset: no window to refresh.
    std::function<void()> refreshWindows = {};
};

// A menu-requirement to re-post, with the day menu and store of its first link (0 when it has none).
struct RepostItem {
    qint64 menuReq = 0;
    qint64 dayMenu = 0;
    qint64 store = 0;
};

// Grams of a product that an expense document issued for a type of eaters.
struct IssuedGrams {
    qint64 document = 0;
    qint64 typeEating = 0;
    qint64 product = 0;
    double grams = 0;
};

// A re-posting asked for before a change that the caller writes itself, so that the change and the
// re-posting can be one transaction of the caller's (the correction of a posted document's lines):
// AskRepost selects and asks, writing nothing; RepostAsked writes inside the caller's transaction
// and tells nothing, so that the caller may still check the result and roll everything back.
struct AskedRepost {
    QDate from;
    // In date order; empty: nothing to re-post, nothing was asked.
    QList<RepostItem> items;
    // Both questions were answered Yes and the windows were closed.
    bool agreed = false;
    // What the expenses to refill issued before the caller's change (KeepIssuedBefore), for a caller
    // that takes some of their lines away before RepostAsked; unset, RepostAsked reads it itself.
    std::optional<QList<IssuedGrams>> issuedBefore = {};
    // The product and grams per unit of the lots the caller's change may give another product, unit
    // or store, as they were before it (KeepLotsBefore): the old lines on them issued that product.
    QHash<qint64, std::pair<qint64, double>> lotsBefore = {};
};

// The selection of RepostAfterChange, nothing asked (agreed false). nullopt when it cannot be read
// (told).
[[nodiscard]] std::optional<AskedRepost> SelectRepost(Session& session, const RepostRequest& request);
// The questions of RepostAfterChange on a selection, then the windows closed: sets `agreed`.
// Nothing is asked when the selection is empty.
void AskRepostQuestions(Session& session, const RepostRequest& request, AskedRepost& asked);
// The selection and the questions. nullopt when the selection cannot be read (told; nothing asked).
[[nodiscard]] std::optional<AskedRepost> AskRepost(Session& session, const RepostRequest& request);

// A menu-requirement's expense document that a re-posting left short of what its day asked.
struct RepostShortage {
    qint64 document = 0;
    QList<NotIssued> notIssued;
};

struct RepostedExpenses {
    // The expense documents refilled, as "№ <number> от <dd.MM.yyyy>" in the order re-posted.
    QStringList documents;
    // Those of them left short of a product that they issued more of before the re-posting, in the
    // same order (a day that had no lots for it before either is not the re-posting's doing).
    QList<RepostShortage> shortages;
    // The expense documents whose totals the run wrote, worked out from the file as it left it.
    QList<qint64> totalled;
};

// Keeps in `asked` what the expenses to refill issue now, before the caller takes lines of theirs
// away, so that the days the re-posting then leaves short are told against what they had. False on
// failure (logged).
[[nodiscard]] bool KeepIssuedBefore(Database& db, AskedRepost& asked);

// Keeps in `asked` the product and grams per unit of `lots` as they are now, before the caller's
// change, so that the days the re-posting takes their product from are told against what they
// issued. False on failure (logged).
[[nodiscard]] bool KeepLotsBefore(Database& db, AskedRepost& asked, const QList<qint64>& lots);

// Inside the caller's transaction: agreed, the expenses are refilled, each reading the lots at its
// own date after the earlier days were issued, and a pending day the re-posting covers is forgotten;
// declined, the day is kept pending; nothing to re-post, a pending day it covers is forgotten.
// Progress advances once per menu-requirement. nullopt on failure (logged; the caller rolls back
// and tells RepostFailedText) or when a menu-requirement's money is refused (StoreMenuReqCost; the
// reason in `refusal`, which the caller tells instead).
[[nodiscard]] std::optional<RepostedExpenses> RepostAsked(Session& session, const AskedRepost& asked, QString& refusal);

// Tells which refilled documents were left short, with the products and quantities (nothing when
// there are none).
void ShowRepostShortages(Session& session, const QList<RepostShortage>& shortages);

// The texts told after a re-posting: done, declined, failed (nothing changed). The failure names its
// reason when a statement failed on `db` since `since` (Database::statementFailures): a full disk.
QString RepostDoneText();
QString RepostDeclinedText();
QString RepostFailedText(const Database& db, quint64 since);
// " (<the reason in Russian>)" when a statement failed on `db` since `since`; empty when none did.
QString StatementFailureNote(const Database& db, quint64 since);
