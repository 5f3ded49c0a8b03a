// The window "Импорт данных": the rows of a workbook's sheet for a reference book, checked with the
// reasons of every refused row and written in one go.
#pragma once

#include "common/WindowState.h"
#include "reference/RowImport.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class Session;

class frmImport : public QDialog {
    Q_OBJECT
public:
    // `store`: the store that imported stock lots go to.
    frmImport(Session& session, WindowState code, qint64 store, QWidget* parent = nullptr);

    // Reads the workbook into the list; false (with the reason told) when there is nothing to import.
    [[nodiscard]] bool load(const QString& path);
    // "Проверка": the refused rows leave the list and their reasons are shown.
    void CheckIt_Click();
    // "OK": writes the rows (the selected ones when two or more are selected) and closes.
    void OKButton_Click();

    QTreeWidget* list() const { return m_list; }
    QString label() const;

private:
    QList<WorkbookRow> listRows(bool selectedOnly) const;
    void sortBy(int column);

    Session& m_session;
    WindowState m_code;
    qint64 m_store;
    ImportColumnSet m_set;
    QTreeWidget* m_list = nullptr;
    QLabel* m_label = nullptr;
    int m_sortColumn = -1;
    bool m_descending = false;
};

// Asks for the workbook and shows the import window of the book; true when rows may have been written.
bool RunImport(Session& session, WindowState code, qint64 store, QWidget* parent);
