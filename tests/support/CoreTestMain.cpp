// Test entry for the core: a Qt application object without windows, Russian locale pinned.
#include "support/SecondCopy.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Едокрон"));
    QCoreApplication::setApplicationName(QStringLiteral("Едокрон-тесты"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    SecondCopy::RunIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
