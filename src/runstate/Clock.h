// The time the rules and the action log see: the machine's clock unless a caller (a test, a
// benchmark) fixes it, so that "today" is an input like any other.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

class Clock {
public:
    // The machine's clock.
    Clock() = default;

    // A clock that asks `now`, which gives either a moment (QDateTime) or a day (QDate: its
    // start). Not explicit, so that `session.clock = [] { return QDate(2026, 3, 10); };` reads well.
    template <std::invocable F>
    requires std::same_as<std::invoke_result_t<F>, QDateTime> || std::same_as<std::invoke_result_t<F>, QDate> Clock(
        F now) // NOLINT(google-explicit-constructor)
    {
        if constexpr (std::same_as<std::invoke_result_t<F>, QDate>)
            m_now = [day = std::move(now)] { return day().startOfDay(); };
        else
            m_now = std::move(now);
    }

    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

private:
    std::function<QDateTime()> m_now;
};
