// The reference window's offscreen host: a main window with its window area and opener, the
// reference window registered, on the test reference data with a fixed day; `open` opens a book as
// the menu does. The window tests build on it.
#pragma once

#include "reference/ui/frmSprav.h"
#include "runstate/Session.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"
#include "widgets/ui/WindowOpener.h"

#include <QApplication>
#include <QDate>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

struct ReferenceWindowHost : ::testing::Test {
    TestEnvironment env;
    QMainWindow main;
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { env.session(), area };
    ReferenceData data;

    ReferenceWindowHost()
    {
        main.setCentralWidget(area);
        main.resize(1200, 800);
        main.show();
        RegisterReferenceWindow(opener);
        env.createDatabase();
        env.session().clock = [] { return QDate(2026, 3, 10); };
        data = ReferenceData::fill(*env.session().db());
    }
    ~ReferenceWindowHost() override
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            delete sub;
    }

    frmSprav* open(WindowState code)
    {
        env.session().CurrentWindowState = code;
        auto* sub = qobject_cast<QMdiSubWindow*>(opener.OpenTableWindow());
        QApplication::processEvents();
        return sub ? qobject_cast<frmSprav*>(sub->widget()) : nullptr;
    }
};
