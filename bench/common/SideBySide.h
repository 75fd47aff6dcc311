// Figures for the benchmarks that set a path beside its anchor (the same work done by plain libcurl): each path
// runs in rounds interleaved with the others, so that a change of machine load hits all of them alike, and is
// reported by its fastest and its median round, in microseconds, context switches and CPU time per request (of
// the whole process, servers included). A ratio is given for the fastest rounds and as the median of the ratios
// of rounds run side by side.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

class SideBySide {
public:
    struct Path {
        std::string name;
        std::vector<double> micros;    // per request, one entry a round
        std::vector<double> switches;  // context switches of the whole process per request, one entry a round
        std::vector<double> cpu;       // CPU microseconds of the whole process per request, one entry a round
    };

    // Adds a path; returns its index for Run.
    int Add(std::string name) {
        paths_.push_back({std::move(name), {}, {}, {}});
        return static_cast<int>(paths_.size() - 1);
    }

    // Runs one round of path `index`: `work` does `requests` requests.
    template <class Work>
    void Run(int index, int requests, Work&& work) {
        const Usage before = Now();
        const auto start = std::chrono::steady_clock::now();
        std::forward<Work>(work)();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        const Usage after = Now();
        paths_[index].micros.push_back(elapsed.count() / requests);
        paths_[index].switches.push_back(static_cast<double>(after.switches - before.switches) / requests);
        paths_[index].cpu.push_back((after.cpuMicros - before.cpuMicros) / requests);
    }

    void PrintPaths() const {
        std::printf("  %-40s %9s %9s %10s %10s %11s\n", "per request: us, switches, CPU us", "fastest", "median",
                    "sw fastest", "sw median", "CPU median");
        for (const Path& path : paths_) {
            std::printf("  %-40s %9.1f %9.1f %10.2f %10.2f %11.1f\n", path.name.c_str(), Min(path.micros),
                        Median(path.micros), Min(path.switches), Median(path.switches), Median(path.cpu));
        }
    }

    // "<path> / <anchor>: fastest 1.05x, median 1.08x (goal: at most 1.10x, met by both); switches +0.40".
    // The switch difference (medians) is what the path costs beyond its anchor: the server's own are in both.
    void PrintRatio(int path, int anchor, double goal) const {
        const Path& p = paths_[path];
        const Path& a = paths_[anchor];
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(p.micros.size(), a.micros.size()); ++i) {
            ratios.push_back(p.micros[i] / a.micros[i]);
        }
        const double fastest = Min(p.micros) / Min(a.micros);
        const double median = Median(ratios);
        const char* verdict = fastest <= goal && median <= goal ? "met by both"
                              : fastest <= goal                 ? "met by the fastest only"
                              : median <= goal                  ? "met by the median only"
                                                                : "missed";
        std::printf("  %s / %s: fastest %.2fx, median %.2fx (goal: at most %.2fx, %s); switches %+.2f a request\n",
                    p.name.c_str(), a.name.c_str(), fastest, median, goal, verdict,
                    Median(p.switches) - Median(a.switches));
    }

    static double Min(const std::vector<double>& values) {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    struct Usage {
        long switches;
        double cpuMicros;
    };
    static Usage Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + static_cast<double>(t.tv_usec); };
        return {usage.ru_nvcsw + usage.ru_nivcsw, micros(usage.ru_utime) + micros(usage.ru_stime)};
    }

    std::vector<Path> paths_;
};

}  // namespace Bench
