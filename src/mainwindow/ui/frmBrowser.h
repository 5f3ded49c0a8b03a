// The assistant window "Ваш Помощник": the local guide page, whose link words run the main
// window's commands, and the switch that opens it at start.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QTextBrowser;
class QUrl;
class Session;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // `built` says whether a menu item has a command; `run` runs it.
    frmBrowser(Session& session, std::function<bool(const QString& item)> built,
        std::function<void(const QString& item)> run, QWidget* parent = nullptr);

    // Shows the page; false when it is missing or cannot be read (the window is then not shown).
    [[nodiscard]] bool loadPage();

    QTextBrowser* WebBrowser1() const { return m_browser; }
    QCheckBox* Check1() const { return m_check; }
    // What a click on a link does, as the browser's navigation filter.
    void navigate(const QUrl& link);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Session& m_session;
    std::function<bool(const QString&)> m_built;
    std::function<void(const QString&)> m_run;
    QTextBrowser* m_browser;
    QCheckBox* m_check;
};
