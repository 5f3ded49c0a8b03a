/*
 * Ties a list caption to a table code that has rows in NAMETABLE, and adds the plan-menu's row.
 */
#include "mainwindow/FindCommand.h"

#include "sql/Sql.h"
#include "sql/TableRegistry.h"

std::optional<int> SearchableTableCode(Database* db, const QString& caption)
{
    const std::optional<WindowState> code = TableRegistry::codeForListCaption(caption);
    if (!code)
        return std::nullopt;
    const int number = stateNumber(*code);
    const std::optional<qint64> fields
        = CountRows(db, QStringLiteral("SELECT IDNT FROM nametable WHERE nomTable = ?"), { number });
    // A failed count is treated like a count of zero.
    if (!fields || *fields == 0)
        return std::nullopt;
    return number;
}

bool EnsurePlanMenuSearchField(Database& db)
{
    const int code = stateNumber(WindowState::PlanMenu);
    // The condition is part of the insert, so a repeated call adds no second row.
    return Sql::execute(db,
        QStringLiteral("INSERT INTO NAMETABLE (namePole, nomTable, xpole) SELECT ?, ?, 1 "
                       "WHERE NOT EXISTS (SELECT 1 FROM NAMETABLE WHERE nomTable = ?)"),
        { QStringLiteral("День"), code, code });
}
