// The column chooser "Печатная форма": one check box per column of a printed list, pre-set from the
// choice kept in the user settings and written back on OK.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QPushButton;
class Session;

class frmUrDial : public QDialog {
    Q_OBJECT
public:
    frmUrDial(Session& session, QWidget* parent = nullptr);

    // The captions offered (the list's columns) and the settings key of their choice; builds the boxes.
    void univers(const QStringList& captions, const QString& key);

    // -1 after OK, 0 otherwise.
    int DialogResult = 0;
    // The first column of boxes shown (15 boxes a column, two columns a page).
    int page() const { return m_page; }
    const QList<QCheckBox*>& boxes() const { return m_boxes; }

    void OKButton_Click();
    void pageBack();
    void pageForward();

private:
    void showPage();

    Session& m_session;
    QString m_key;
    QList<QCheckBox*> m_boxes;
    QGridLayout* m_grid = nullptr;
    int m_page = 0;
};

// Shows the chooser modally over `parent`; true when the person confirmed (the choice is then stored).
bool ChooseListColumns(Session& session, QWidget* parent, const QStringList& captions, const QString& key);
