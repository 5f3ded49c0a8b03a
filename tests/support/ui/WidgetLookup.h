// Finding a window's controls by their object names, and clicking its buttons, in window tests.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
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

// When a modal window of type T is up, hands it to `act` (once), counting it in `seen` when given;
// the polling lives as long as `owner`.
template <typename T> void onModal(QObject* owner, std::function<void(T&)> act, int* seen = nullptr)
{
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, seen] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        if (seen)
            ++*seen;
        act(*window);
    });
    poll->start(10);
}
