// The switch of an open database to a new edition of the sanitary norms: its types of eaters are
// tied to the standard diet categories of the edition, and their norms are brought to that data.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class QDateTime;
class ProgramFolder;
class Prompt;
class Session;

// One type of eaters of the database and a name: its short name going in, the chosen category
// coming out.
struct EaterTypeChoice {
    qint64 id = 0;
    QString name;
    bool operator==(const EaterTypeChoice&) const = default;
};

// The mapping text handed to the norms update: "id||name/*/" per entry.
QString EncodeEaterTypeMapping(const QList<EaterTypeChoice>& choices);
// Entries are split at "/*/" (empty ones skipped); the id is the number before the first "||", the
// name the text after it. An entry without "||" or without a valid id is passed over.
QList<EaterTypeChoice> DecodeEaterTypeMapping(const QString& mapping);

// The database's types of eaters with their short names, by id.
QList<EaterTypeChoice> DatabaseEaterTypes(Database& db);

// The list texts of "Параметры перехода".
QStringList OrganisationTypeNames();
QStringList AgeCategoryNames();

// The categories an age category offers: every one for "all" (2), else those whose lower-cased name
// contains "взрослые" (0) or "дети" (1).
QStringList CategoriesForAge(const QStringList& categories, int ageCategory);

// The short names of the types of eaters of the standard norms data of an establishment (0
// hospitals, 1 sanatoriums), from the default package of `folder`; empty when there is none
// (reported).
QStringList NormsCategories(Prompt& prompt, const ProgramFolder& folder, int organisationKind);

// What the person chose in "Параметры перехода".
struct NormsSwitchRequest {
    int organisationKind = 0; // 0 hospitals and dispensaries, 1 sanatoriums
    int ageCategory = 2;
    // Every type of eaters of the database with its chosen category.
    QList<EaterTypeChoice> mapping;
};

// The INF.tupe_dou text of the choices: organisation type, "\", age category.
QString OrganisationText(const NormsSwitchRequest& request);

// What the switch says when no type of eaters has a category of norms chosen (none in the database
// included): nothing is switched, no copy made and the edition stays as it was.
QString NothingSwitchedText();

// What a switch that was written says: how many types of eaters, how many norm rows were added and
// how many replaced or removed (or that nothing had to change), and where the backup copy is.
QString NormsSwitchedText(qsizetype eaterTypes, qsizetype added, qsizetype removed, const QString& backup);

// Switches the session's database to `edition` (a code of list 250). First a backup copy of the
// database is written beside it; when that fails nothing is changed, the status bar says
// "Невозможно создать копию бд." and the norms log is restarted with that fact. Then, in one
// transaction, the norms of each mapped type of eaters are merged from the establishment's norms
// data, and INF.NewSanpin (= edition) and INF.tupe_dou are written; on failure nothing of it
// stays, the status bar says "Операция не была выполнена." and the action log records it. A switch
// written says what it changed (`NormsSwitchedText`). The
// database stays open in every case. True when the switch-over was written. `fromOptions` tells a
// call after the parameters dialog from one of the menu command; it changes nothing here.
[[nodiscard]] bool SwitchToNewNorms(Session& session, int edition, bool fromOptions, const NormsSwitchRequest& request);

// Where the backup copy of `databasePath` goes: beside it, named after it and the time.
QString NormsBackupPath(const QString& databasePath, const QDateTime& now);
