// What a re-posting from a day takes: the approved menu-requirements dated from it on, in date order, and
// the expense documents it fills anew. A new issue at a day is followed by such a re-posting when it is
// executed, so the later expenses it refills hold nothing back from that issue: the issue is told which
// they are, and its own day, by RefilledAfterIssue alone, and cannot be made without it.
#pragma once

#include <QDate>
#include <QList>
#include <optional>

class Database;

// An approved menu-requirement that a re-posting fills anew: the day menu and store of its link (0 when it
// has none, and it is passed over) and the expense document it names (0 for none).
struct ApprovedMenuReq {
    qint64 menuReq = 0;
    qint64 dayMenu = 0;
    qint64 store = 0;
    qint64 expense = 0;
};

// The approved menu-requirements dated `from` or later in date order, as a re-posting from that day takes
// them: with `excludedDayMenu` (the day menu whose expense is being posted) those of other day menus,
// else each by its first link. nullopt on failure (logged).
[[nodiscard]] std::optional<QList<ApprovedMenuReq>> ApprovedMenuReqsFrom(
    Database& db, const QDate& from, std::optional<qint64> excludedDayMenu);

class RefilledLater;

// A new issue of day menu `dayMenu`, at the day menu's date: by its menu-requirement (whose execution
// re-posts the other day menus' menu-requirements from that day) or straight from its dishes (whose
// execution re-posts them all).
struct DayMenuIssue {
    enum class By { MenuRequirement, Dishes };
    qint64 dayMenu = 0;
    By by = By::MenuRequirement;
};

// The expense documents whose lines hold nothing back from `issue`: those that the re-posting set off by
// executing it fills anew after it and, for an issue by the menu-requirement, the day menu's other expenses,
// which that execution makes drafts first (it replaces them). Its day is the day menu's, read here, so that
// no issue is told the documents of another day. nullopt on failure or when the day menu has no date
// (logged).
[[nodiscard]] std::optional<RefilledLater> RefilledAfterIssue(Database& db, const DayMenuIssue& issue);

// An issue's day and the later expense documents it does not count, as RefilledAfterIssue gives them: no
// other code makes one, so that no issue reads the lots as if nothing were refilled after it by leaving
// it out, nor at another day than its own.
class RefilledLater {
public:
    [[nodiscard]] const QDate& day() const { return m_day; }
    [[nodiscard]] const QList<qint64>& documents() const { return m_documents; }

private:
    friend std::optional<RefilledLater> RefilledAfterIssue(Database& db, const DayMenuIssue& issue);
    RefilledLater() = default;
    QDate m_day;
    QList<qint64> m_documents;
};
