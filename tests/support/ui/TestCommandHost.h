// A command host for tests of the menu commands: it keeps each item's command to run by name, opens
// windows in a hidden MDI area and owns no dialog.
#pragma once

#include "widgets/ui/CommandHost.h"
#include "widgets/ui/WindowOpener.h"

#include <QMap>
#include <QMdiArea>
#include <functional>
#include <utility>

class TestCommandHost : public CommandHost {
public:
    explicit TestCommandHost(Session& session)
        : m_session(session)
        , m_opener(session, &m_area)
    {
    }
    Session& commandSession() override { return m_session; }
    WindowOpener& opener() override { return m_opener; }
    QWidget* commandOwner() override { return nullptr; }
    void setCommand(const QString& itemName, std::function<void()> command) override
    {
        commands.insert(itemName, std::move(command));
    }

    QMap<QString, std::function<void()>> commands;

private:
    Session& m_session;
    QMdiArea m_area;
    WindowOpener m_opener;
};
