// Data read from a few tables and kept between operations on one connection, read again only after
// a write that may change it. Writes on this connection are counted by temporary triggers (they live
// with the connection and leave the file as it is); commits by other connections show in the
// engine's data version, and a change of the file's structure in its schema version.
//
// Until the connection first writes after its first stamp, no trigger is made: the engine's count of
// rows the connection changed stands for every table at once, so that a connection opened to read
// does not pay for triggers it never needs. The first stamp after a write makes the triggers, and
// what was kept before is read again once.
//
// Kept data is taken only when it was read outside a transaction: a write inside one that is then
// rolled back would otherwise leave data kept that the file no longer holds.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Database;

// A table whose writes count: every insert and delete, and the updates of `columns` (all when empty).
struct WatchedTable {
    QString table;
    QStringList columns;
};

// What the data was read at: equal stamps mean that no watched table can have changed in between.
struct ChangeStamp {
    quint64 writes = 0; // writes to the watched tables on this connection
    qint64 dataVersion = 0; // commits by other connections
    qint64 schemaVersion = 0;
    // The rows changed by this connection, while it has written nothing since its first stamp; -1
    // once the triggers count.
    qint64 connectionChanges = -1;
    bool operator==(const ChangeStamp&) const = default;
};

// The per-connection state behind TableChanges (held by Database).
struct TableChangeState {
    QStringList keys; // one per watched table and set of columns; a trigger's number is its index
    std::vector<quint64> writes;
    qint64 checkedSchema = -1; // the schema version at which every trigger was last made sure of
    bool functionRegistered = false;
    // The rows the connection had changed at its first stamp, while it has changed no more since and
    // no trigger is made; nullopt before the first stamp and once the triggers count.
    std::optional<qint64> unwrittenChanges;
    bool triggersMade = false;
    QHash<QString, std::shared_ptr<const void>> kept;
};

namespace TableChanges {

// Makes sure the writes to the tables are counted (see above) and gives the current stamp; nullopt
// when the counting cannot be set up (also inside a transaction, where it is never set up) or the
// versions cannot be read: nothing is then kept or taken from what is kept.
[[nodiscard]] std::optional<ChangeStamp> stamp(Database& db, const QList<WatchedTable>& tables);

// Makes sure the writes to the tables are counted, all the triggers missing made at once: for an
// operation that is about to take kept data of several kinds, so that a connection just opened
// sets them up in one go. False when the counting cannot be set up (stamps then say so too).
bool watch(Database& db, const QList<WatchedTable>& tables);

// Data of type T kept under `name` with the stamp it was read at.
template <typename T> struct Kept {
    ChangeStamp stamp;
    T data;
};

// The data kept under `name` when it was read at `current`, else null.
template <typename T>
std::shared_ptr<const Kept<T>> find(Database& db, const QString& name, const ChangeStamp& current);
// Keeps the data under `name` when no transaction is open; gives it back either way.
template <typename T>
std::shared_ptr<const Kept<T>> keep(Database& db, const QString& name, const ChangeStamp& current, T data);

// The data kept under `name` while no watched table has changed; otherwise what `read` gives (an
// std::optional<T>, nullopt on a failed read), kept when it could be read.
template <typename T, typename Read>
std::optional<T> keptOrRead(Database& db, const QString& name, const QList<WatchedTable>& tables, const Read& read);

// The untyped halves of find and keep.
std::shared_ptr<const void> findKept(Database& db, const QString& name);
// False when data may not be kept (a transaction is open).
bool mayKeep(Database& db);
void storeKept(Database& db, const QString& name, std::shared_ptr<const void> data);

template <typename T> std::shared_ptr<const Kept<T>> find(Database& db, const QString& name, const ChangeStamp& current)
{
    auto kept = std::static_pointer_cast<const Kept<T>>(findKept(db, name));
    return kept && kept->stamp == current ? kept : nullptr;
}

template <typename T>
std::shared_ptr<const Kept<T>> keep(Database& db, const QString& name, const ChangeStamp& current, T data)
{
    auto kept = std::make_shared<const Kept<T>>(Kept<T> { current, std::move(data) });
    if (mayKeep(db))
        storeKept(db, name, kept);
    return kept;
}

template <typename T, typename Read>
std::optional<T> keptOrRead(Database& db, const QString& name, const QList<WatchedTable>& tables, const Read& read)
{
    const auto current = stamp(db, tables);
    if (current) {
        if (const auto kept = find<T>(db, name, *current))
            return kept->data;
    }
    std::optional<T> data = read();
    if (data && current)
        static_cast<void>(keep(db, name, *current, *data)); // the copy kept shares with the one returned
    return data;
}

} // namespace TableChanges
