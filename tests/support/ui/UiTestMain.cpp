// Test entry for windows: a widget application on the offscreen platform, Russian locale pinned.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
