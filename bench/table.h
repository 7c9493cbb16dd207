#pragma once
// The rows of the benchmark table, shared by the start-up tool and the
// interaction benchmarks so that scripts/bench can print one table.
// A row: what was measured, median / min / max over the repeated runs, the
// unit, the ratio of the median to the floor measured in the same run, and
// the target with whether this run met it.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Stats {
    double median = 0, min = 0, max = 0;
    int runs = 0;
};

inline Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    s.runs = static_cast<int>(n);
    return s;
}

enum class Verdict { None, Met, Missed };

inline const char *verdictText(Verdict v) { return v == Verdict::Met ? "met" : v == Verdict::Missed ? "MISSED" : ""; }

inline std::string number(double v)
{
    char buf[32];
    if (v >= 100 || v == static_cast<double>(static_cast<long>(v)))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else if (v >= 1)
        std::snprintf(buf, sizeof buf, "%.2f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

inline void section(const char *title) { std::printf("\n%s\n", title); }

inline void header()
{
    std::printf(
        "%-44s %8s %8s %8s %-4s %5s %8s  %s\n", "", "median", "min", "max", "unit", "runs", "vs floor", "target");
}

// floor <= 0: the row has no floor to compare with.
inline void row(const std::string &name, const Stats &s, const char *unit, double floor, const std::string &target = {},
    Verdict verdict = Verdict::None)
{
    std::string ratio = "-";
    if (floor > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2fx", s.median / floor);
        ratio = buf;
    }
    std::string goal = target;
    if (verdict != Verdict::None)
        goal += std::string(goal.empty() ? "" : "  ") + verdictText(verdict);
    std::printf("  %-42s %8s %8s %8s %-4s %5d %8s  %s\n", name.c_str(), number(s.median).c_str(), number(s.min).c_str(),
        number(s.max).c_str(), unit, s.runs, ratio.c_str(), goal.c_str());
    std::fflush(stdout);
}

inline Verdict verdict(bool met) { return met ? Verdict::Met : Verdict::Missed; }

} // namespace bench
