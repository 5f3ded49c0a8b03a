// The main window's "Найти..." and "Найти далее...": the find card for the list in front (a reference
// book's, or the plan-menu's days across its menu types), kept loaded between searches, and the search
// it asks for on the list of the window it was opened for.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class Session;
class frmSD1;

class FindCommands : public QObject {
    Q_OBJECT
public:
    FindCommands(Session& session, QMdiArea* mdi, QWidget* owner);

    // The window is a list that "Найти..." can search.
    [[nodiscard]] bool canSearch(const QMdiSubWindow* sub) const;
    // "Найти...": shows the find card for the list in front; nothing for a window that cannot be searched.
    void find();
    // "Найти далее...": goes on with the last search in its window, or opens the card when there is none.
    void findNext();

    // The loaded find card; null when none is.
    frmSD1* card() const;

private:
    // The card's "Найти далее": searches the window the card was opened for.
    void searchFromCard();
    void search();

    Session& m_session;
    QMdiArea* m_mdi;
    QWidget* m_owner;
    QPointer<frmSD1> m_card;
    // The table the loaded card was built for.
    int m_cardCode = -1;
    // The caption of the window the card was opened for, and the window its last search went to.
    QString m_caption;
    QPointer<QWidget> m_target;
};
