// The manual opened from a dialog's "Помощь" (and F1) by the desktop's opener, which may find no program
// for PDF files only after it started.
#include "widgets/Manual.h"
#include "widgets/ui/DesktopFiles.h"

#include "support/TestEnvironment.h"
#include "support/ui/DesktopOpenerStub.h"
#include "support/ui/WidgetLookup.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace {

TEST(ManualOnDesktop, AManualNoProgramOpensIsToldWithWhereItIs)
{
    const struct {
        int exitCode;
        bool told;
    } cases[] = { { 0, false }, { 3, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        TestEnvironment env;
        const QString manual = env.file(Manual::FileName);
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        DesktopOpenerStub opener(c.exitCode);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(OkCancelHelpButtons(&dialog, env.session(), QStringLiteral("OK"), QStringLiteral("Cancel")));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("Комманда2")), Qt::LeftButton);
        EXPECT_EQ(opener.opened(1), QStringList { manual });
        // The opener's end is heard only once the event loop runs.
        const bool told = QTest::qWaitFor([&] { return !env.prompt().messages.isEmpty(); }, c.told ? 10000 : 300);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(env.prompt().messageTexts(),
            c.told ? QStringList { QStringLiteral("Не удается открыть Руководство пользователя: не найдена программа "
                                                  "для просмотра файлов PDF. Откройте файл самостоятельно: ")
                + QDir::toNativeSeparators(manual) }
                   : QStringList());
    }
}

} // namespace
