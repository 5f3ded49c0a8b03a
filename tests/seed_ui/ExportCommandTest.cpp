// "Экспорт данных в XML..." of the main window: the parameters dialog, then the export into the
// program folder's "Экспорт"; cancelled, nothing is written.
#include "exchange/ui/ExchangeCommands.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestCommandHost.h"
#include "support/ui/WidgetLookup.h"

#include "widgets/ui/DateField.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// When the parameters dialog opens, sets its period and presses `button`.
void answerParameters(const char* button)
{
    // The command opens a modal dialog and does not return until it is closed, so the answer is
    // queued beforehand and runs from the dialog's own event loop. This function must therefore be
    // called before each run of the command; otherwise the dialog would wait for ever.
    QTimer::singleShot(0, [button] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("Frm1c"));
        child<DateField>(*dialog, QStringLiteral("DTPicker1"))->setDate(QDate(2026, 3, 1));
        child<DateField>(*dialog, QStringLiteral("DTPicker2"))->setDate(QDate(2026, 3, 31));
        click(*dialog, button);
    });
}

TEST(ExportCommand, TheParametersThenTheFileInTheExportFolder)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
    // Dated 5 March, the receipt falls inside the period of 1 to 31 March and is the one document
    // the final message counts.
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, status) VALUES ('1', '2026-03-05', -1)")));
    TestCommandHost host(env.session());
    RegisterExchangeCommands(host);
    ASSERT_EQ(host.commands.count(QStringLiteral("mnu1C")), 1U);
    // The file name carries the period chosen in the dialog, so it also proves that the dates were
    // passed on.
    const QString file = QDir(env.session().folder.file(QStringLiteral("Экспорт")))
                             .filePath(QStringLiteral("Экспорт документов с 01.03.2026 по 31.03.2026.xml"));

    // Cancelling comes first: after a successful export the file would already exist and the check
    // would mean nothing.
    answerParameters("Cancel");
    host.commands[QStringLiteral("mnu1C")]();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    answerParameters("Ok");
    host.commands[QStringLiteral("mnu1C")]();
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.startsWith(QStringLiteral("Экспорт выполнен: документов 1.")));
}

} // namespace
