// The header row of a document: reading it into values per header field, checking the fields and
// storing them as one change. A document is stored as a draft; its status is never written here.
#pragma once

#include "common/MenuComposition.h"
#include "documents/DocumentLayout.h"
#include "nutrition/NormGroups.h"

#include <QList>
#include <QVariant>
#include <optional>

class Session;

namespace Documents {

// The values of the header fields, in the order of the layout's header table: text and memo as
// QString (the day menu's menu types as their stored list), a key list as qint64 (0: none chosen),
// a check box as bool, a date as QDate, a time as QTime.
struct HeaderValues {
    QList<QVariant> fields;
    QString comment;
};

struct StoredHeader {
    HeaderValues values;
    double sum = 0;
    bool posted = false;
    // Day menu: its menu type, the item number of its price method (day_menu.filtr, named by
    // PriceMethodOfItem) and how its menu type composes days (type_menu.status: 1 by dish categories).
    qint64 menuType = 0;
    int priceMethod = 0;
    MenuComposition composition = MenuComposition::None;
};

// The stored header; nullopt when the row does not exist or cannot be read (logged).
[[nodiscard]] std::optional<StoredHeader> LoadHeader(Database& db, const Layout& layout, qint64 id);

// The values of a new document: today, now, nothing chosen, no number (proposed apart).
[[nodiscard]] HeaderValues NewHeader(const Layout& layout, const QDateTime& now, const QString& menuTypes = {});

// Whether the document is posted (executed or approved); false for a missing row.
[[nodiscard]] std::optional<bool> IsPosted(Database& db, const Layout& layout, qint64 id);

// The date stored in document `id`'s row; invalid without a row or a date, or when it cannot be read.
[[nodiscard]] QDate StoredDocumentDate(Database& db, const Layout& layout, qint64 id);

// Whether expense `expense` was made by a menu-requirement, which keeps its lines and its date as it set
// them; nullopt when it cannot be read (logged).
[[nodiscard]] std::optional<bool> MadeByMenuRequirement(Database& db, qint64 expense);

struct SaveRequest {
    // The document's own row; 0 for a new one.
    qint64 id = 0;
    // A copy of `copySource` that has not been stored yet: a new row is added.
    bool copy = false;
    qint64 copySource = 0;
    // A document made without the user: a number already taken is replaced without a question.
    bool silent = false;
    // Day menu: the menu type written with a new row; the item number of the price method (PriceMethodItem)
    // and the total stored with every save.
    qint64 menuType = 0;
    int priceMethod = 0;
    double dayMenuTotal = 0;
    HeaderValues values;
    // Norm: whether the group text is an entry of the group list, the entry the norm was loaded
    // under, the texts the header fields show (named in messages), and whether the row is a copy
    // that the window stored at its opening and OK has not confirmed yet.
    bool groupChosen = false;
    std::optional<QString> loadedGroup;
    QStringList shownTexts;
    bool unconfirmedCopy = false;
};

struct SaveOutcome {
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Failed;
    // The row stored (the new row's key after an add).
    qint64 id = 0;
    // The field the person is to correct after a refusal; -1 for none.
    int focusField = -1;
    // The number field's text after the save (it may have been replaced by the next free number).
    QString number;
    // Norm: what the group rules did to the group list and the norm field; the window is to close
    // without storing the row ("Отмена" to the norm of a renamed group).
    NormGroupOutcome normGroup;
    bool closeWindow = false;
    // A posted document's date moved: approved menu-requirements from the earlier day are to be
    // re-posted, and that re-posting was left pending.
    bool repostLeftPending = false;
    [[nodiscard]] bool saved() const { return status == Status::Saved; }
};

// Checks the required fields and the uniqueness of the number (offering the next number when it is
// taken), for a norm applies the group rules and refuses a product the type of eaters already has,
// and stores the header in one transaction. A new or copied document gets the sum 0 or its
// source's; a failed write stores nothing, reports it and leaves the request as it was. A day menu's
// total past the money columns' range (ColumnRanges) is refused with its reason: nothing is stored.
[[nodiscard]] SaveOutcome SaveHeader(Session& session, const Layout& layout, const SaveRequest& request);

// The next free number of a new document of the kind in the year of `date`.
[[nodiscard]] QString ProposeNumber(Database& db, WindowState kind, const QDate& date);

// The readable form of a day menu's menu types with their planned days ("3*12/5*20"): one line
// per entry, the menu type's name with its season and the planned day's name in brackets.
[[nodiscard]] QString MenuTypesText(Database& db, const QString& stored);

} // namespace Documents
