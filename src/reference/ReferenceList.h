// The lists of one reference window without the window: its layout, its filter and period, the fill
// of the main list, the detail list of the selected row and the sort state of both.
#pragma once

#include "reference/ReferenceLayout.h"
#include "reference/ReferenceRowModel.h"
#include "reference/ReferenceSources.h"

class Session;

class ReferenceList {
public:
    // Reads the layout context (currency, vitamins, switches) once, as a window does when it loads.
    ReferenceList(Session& session, WindowState code);

    WindowState code() const { return m_code; }
    const ReferenceLayout& layout() const { return m_layout; }
    ReferenceRowModel& mainModel() { return m_main; }
    ReferenceRowModel& detailModel() { return m_detail; }

    FilterState filter;
    int sortColumn = -1;
    bool sortDescending = false;
    int detailSortColumn = -1;
    bool detailSortDescending = false;

    // Fills the main list from the database (one query and, for vitamin and menu-type columns, a few
    // grouped ones), sorted by the sort state. Nothing is written. False when a query failed (the
    // list is then empty).
    [[nodiscard]] bool refresh();

    enum class DetailResult { Filled, Empty, Failed, NoProducts };
    // Fills the detail list for the main row `row` (-1: none) and marks that row in the main list.
    // NoProducts: the recipe book has no product to list lines against; the caller tells the
    // user and closes the window.
    DetailResult fillDetail(int row);

    // A click on a header: reverses the direction on the sorted column, else sorts by the new one.
    // False when the list is not sorted by its headers.
    bool headerClicked(int column);
    bool detailHeaderClicked(int column);

private:
    bool fillNorms(QSqlQuery& query, QList<ReferenceRowModel::Row>& rows);
    bool fillStock(QList<ReferenceRowModel::Row>& rows);
    bool resolveVitamins(QList<ReferenceRowModel::Row>& rows);
    bool resolveMenuTypes(QList<ReferenceRowModel::Row>& rows, const QStringList& fallback);
    void markMaster(qint64 key);
    std::optional<ListQuery> detailQuery(qint64 key, qint64 secondKey) const;
    bool fillRecipeLines(qint64 card, QList<ReferenceRowModel::Row>& rows);

    Session& m_session;
    WindowState m_code;
    LayoutContext m_context;
    ReferenceLayout m_layout;
    ReferenceRowModel m_main;
    ReferenceRowModel m_detail;
};
