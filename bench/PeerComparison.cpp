/*
 * Times pairs of bodies, ours against a peer's, and judges each pair by the median of its CPU time
 * ratios. Pairs are registered through add, which must come before run: run lets Google Benchmark
 * repeat them, gathers medians and errors in its reporter, and turns both into a table and an exit
 * status. The functions after run measure outside that framework: CPU time of this process and its
 * children, wall time and memory figures from /proc.
 */
#include "bench/PeerComparison.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <sched.h>
#include <sys/resource.h>

namespace qiv::bench {

namespace {

// The measuring lambda stores its counters under these names and the reporter fetches them with
// at(), which throws if a name is missing.
const char *const kOurs = "ours_ms";
const char *const kPeer = "peer_ms";
const char *const kRatio = "ratio";

// Counts CPU time of the calling thread only, so sleeping, or work a body hands to another thread,
// does not show.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double timed(const PeerComparison::Body &body)
{
    const double start = threadSeconds();
    body();
    return threadSeconds() - start;
}

// Shows the usual console report and keeps the median of each pair's counters.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double ours = 0;
        double peer = 0;
        double ratio = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                errors.push_back(run.run_name.function_name + ": " + run.error_message);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // function_name lacks the repetition and minimum time suffixes of the printed
                // name, so the key equals the name given to add, by which run looks it up.
                results[run.run_name.function_name] = {run.counters.at(kOurs).value, run.counters.at(kPeer).value,
                                                       run.counters.at(kRatio).value};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Result> results;
    std::vector<std::string> errors;
};

} // namespace

void PeerComparison::add(const std::string &name, Body ours, Body peer, double bound)
{
    add(name, std::move(ours), 1, std::move(peer), 1, bound);
}

// The call counts say how many calls one run of each body makes, and must not be zero: a body of
// 10 calls that takes 5 ms counts as 0.5 ms.
void PeerComparison::add(const std::string &name, Body ours, int oursCalls, Body peer, int peerCalls, double bound)
{
    m_pairs.push_back({name, bound});
    const auto measure = [ours = std::move(ours), peer = std::move(peer), oursCalls,
                          peerCalls](benchmark::State &state) {
        std::vector<double> oursTimes;
        std::vector<double> peerTimes;
        std::vector<double> ratios;
        bool oursFirst = true;
        for (auto _ : state) {
            // Alternating who goes first cancels the advantage of finding the input in the cache.
            double a = 0;
            double b = 0;
            if (oursFirst) {
                a = timed(ours);
                b = timed(peer);
            } else {
                b = timed(peer);
                a = timed(ours);
            }
            oursFirst = !oursFirst;
            a /= oursCalls;
            b /= peerCalls;
            oursTimes.push_back(a);
            peerTimes.push_back(b);
            ratios.push_back(b > 0 ? a / b : 0.0);
        }
        state.counters[kOurs] = medianOf(oursTimes) * 1e3;
        state.counters[kPeer] = medianOf(peerTimes) * 1e3;
        // The median of the per-iteration ratios, not the ratio of the two medians: ours 1, 2, 9
        // against peer 1, 4, 3 gives ratios 1, 0.5, 3 and so 1, where the medians would give 2/3.
        state.counters[kRatio] = medianOf(ratios);
    };
    // The library computes a median only from two repetitions up, and the reporter keeps nothing
    // but medians.
    benchmark::RegisterBenchmark(name.c_str(), measure)
        ->Repetitions(m_repetitions)
        ->MinTime(0.2)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

// Returns 2 for an unknown argument, 1 if a benchmark failed or a pair exceeded its bound,
// otherwise 0.
int PeerComparison::run(int argc, char **argv)
{
    // Removes the flags it recognises from argv, so whatever remains can be reported as unknown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    for (const std::string &error : reporter.errors) {
        std::printf("error: %s\n", error.c_str());
        status = 1;
    }
    std::printf("\n%-24s %12s %12s %8s %8s\n", "pair", "ours (ms)", (m_peer + " (ms)").c_str(), "ratio", "bound");
    for (const Pair &pair : m_pairs) {
        const auto found = reporter.results.find(pair.name);
        if (found == reporter.results.end())
            continue; // filtered out on the command line
        const MedianReporter::Result &r = found->second;
        const bool within = r.ratio <= pair.bound;
        std::printf("%-24s %12.4g %12.4g %8.3g %8.3g %s\n", pair.name.c_str(), r.ours, r.peer, r.ratio, pair.bound,
                    within ? "ok" : "TOO SLOW");
        if (!within)
            status = 1;
    }
    return status;
}

// Takes a copy because nth_element reorders it. An even count yields the upper middle value: 4, 1,
// 3, 2 gives 3.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

namespace {

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double cpuMsOf(int who, const std::function<void()> &body)
{
    const double start = cpuMs(who);
    body();
    return cpuMs(who) - start;
}

} // namespace

double processCpuMs(const std::function<void()> &body)
{
    return cpuMsOf(RUSAGE_SELF, body);
}

// The system adds a child's time here only once it has ended and been waited for, so body must do
// both before returning.
double childrenCpuMs(const std::function<void()> &body)
{
    return cpuMsOf(RUSAGE_CHILDREN, body);
}

// Here ours must work inside this process and peer in child processes, since each is read from a
// different counter; the order alternates by round.
CpuRounds cpuRounds(int rounds, const std::function<void()> &ours, const std::function<void()> &peer)
{
    std::vector<double> oursMs;
    std::vector<double> peerMs;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double o = 0;
        double p = 0;
        if (round % 2 == 0) {
            o = processCpuMs(ours);
            p = childrenCpuMs(peer);
        } else {
            p = childrenCpuMs(peer);
            o = processCpuMs(ours);
        }
        oursMs.push_back(o);
        peerMs.push_back(p);
        ratios.push_back(o / p);
    }
    return {medianOf(oursMs), medianOf(peerMs), medianOf(ratios)};
}

// Elapsed time, so waiting counts too, unlike in the CPU measurements.
double medianWallMs(int runs, const std::function<void()> &body)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return medianOf(times);
}

long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ':';
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

void resetPeak()
{
    // What earlier cases freed goes back to the system first, so each case's peak is its own and
    // not what the allocator kept from the one before.
    malloc_trim(0);
    // Sets the kernel's peak resident size (VmHWM) back to the current size; a failed write passes
    // unnoticed.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Keeps the calling thread on the CPU it is on now; threads and children it starts later inherit
// this.
void pinToOneCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

} // namespace qiv::bench
