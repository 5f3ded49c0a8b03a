// Finding a window's controls by their object names, and clicking its buttons, in window tests.
#pragma once

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The child of that name; a missing one fails the test.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    EXPECT_TRUE(c) << name.toStdString();
    return c;
}

inline void click(QWidget& w, const char* name)
{
    QTest::mouseClick(child<QPushButton>(w, QLatin1String(name)), Qt::LeftButton);
}
