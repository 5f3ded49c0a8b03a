// Timing of a benchmark's iterations by hand, so that its median is printed beside its goal (and
// beside a floor measured in the same run, when there is one): a busy machine moves the times, the
// ratios tell.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The median of a list of times in milliseconds.
inline double BenchMedianMs(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

class BenchGoalTimer {
public:
    // `goalMs`: the goal for the median; 0 when the benchmark has none.
    explicit BenchGoalTimer(double goalMs)
        : m_goal(goalMs)
    {
    }
    void start() { m_timer.start(); }
    void stop() { m_times.push_back(static_cast<double>(m_timer.nsecsElapsed()) / 1e6); }
    double median() const { return BenchMedianMs(m_times); }
    // median_ms and, when set, goal_ms with the share of the goal the median takes (goal_ratio),
    // floor_ms with the median's ratio to it, and the goal for that ratio (ratio_goal). met is 1 when
    // every goal set holds, 0 otherwise.
    void report(benchmark::State& state, double floorMs = 0, double ratioGoal = 0) const
    {
        const double median = this->median();
        bool met = true;
        state.counters["median_ms"] = median;
        if (m_goal > 0) {
            state.counters["goal_ms"] = m_goal;
            state.counters["goal_ratio"] = median / m_goal;
            met = met && median <= m_goal;
        }
        if (floorMs > 0) {
            state.counters["floor_ms"] = floorMs;
            state.counters["ratio"] = median / floorMs;
            if (ratioGoal > 0) {
                state.counters["ratio_goal"] = ratioGoal;
                met = met && median <= floorMs * ratioGoal;
            }
        }
        if (m_goal > 0 || ratioGoal > 0)
            state.counters["met"] = met ? 1 : 0;
    }

private:
    double m_goal;
    QElapsedTimer m_timer;
    std::vector<double> m_times;
};

// The time per unit of work (a row, a line, a product, a printed cell) of the first size a benchmark runs,
// which its larger sizes are held to: linear work keeps it within `goal` times that.
class BenchScaling {
public:
    explicit BenchScaling(double goal = 1.5)
        : m_goal(goal)
    {
    }
    // per_<unit>_us, <name> (the ratio to the first size), ratio_goal and met, from the median of `units`.
    void report(benchmark::State& state, double medianMs, double units, const char* unit, const char* name)
    {
        const double perUnit = medianMs / units;
        if (m_first <= 0)
            m_first = perUnit;
        state.counters[std::string("per_") + unit + "_us"] = perUnit * 1000;
        state.counters[name] = perUnit / m_first;
        state.counters["ratio_goal"] = m_goal;
        state.counters["met"] = perUnit <= m_first * m_goal ? 1 : 0;
    }

private:
    double m_goal;
    double m_first = 0;
};
