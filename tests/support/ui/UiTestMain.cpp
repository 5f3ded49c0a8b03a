// Test entry for windows: a widget application on the offscreen platform, Russian locale pinned.
#include "recordcard/ui/frmSD1.h"
#include "support/SecondCopy.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationName(QStringLiteral("Едокрон-тесты"));
    QApplication::setApplicationDisplayName(QStringLiteral("Едокрон"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Windows ask for the record card through the requests the program installs at start.
    InstallRecordCardWindow();
    SecondCopy::RunIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
