// A child window for window tests: records what the main window and the opener ask of it.
#pragma once

#include "widgets/ui/ChildWindow.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWidget>

// Plays a real window's part: print, refresh, activate, showSavedRecord and each accepted toolbar
// key are appended to `calls` as short texts, so a test can check both what was asked and in which
// order. State code and record id are fixed at construction, while `buttons` and `refuseClose` are
// public for a test to change beforehand.
class TestChildWindow : public QWidget, public ChildWindow {
public:
    explicit TestChildWindow(int code, qint64 record = 0, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_code(code)
        , m_record(record)
    {
        setWindowTitle(QStringLiteral("Окно %1").arg(code));
    }

    WindowState windowState() const override { return toWindowState(m_code); }
    int windowStateCode() const { return m_code; }
    qint64 recordId() const override { return m_record; }
    void print() override { calls << QStringLiteral("print"); }
    void refresh() override { calls << QStringLiteral("ref"); }
    bool toolbarCommand(const QString& key) override
    {
        // An unknown key is refused without being recorded, so `calls` holds just the commands
        // taken.
        if (!buttons.contains(key))
            return false;
        calls << key;
        return true;
    }
    void activate() override { calls << QStringLiteral("activate"); }
    void showSavedRecord(qint64 id) override { calls << QStringLiteral("saved %1").arg(id); }

    QStringList calls;
    QStringList buttons = { "keyFind", "keyAdd", "keyEdit", "keyCopy", "keyDel", "keyPaste" };
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps the widget open.
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

private:
    int m_code;
    qint64 m_record;
};
