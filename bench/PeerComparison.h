#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qiv::bench {

// Measures our code against a named peer doing the same work in the same run, and judges the ratio
// of their times, never an absolute time: machines differ, ratios much less. Each round times ours
// and the peer back to back (in alternating order) on the thread's CPU clock, so a change in the
// machine's load hits both sides of a ratio alike; a pair's ratio is the median over the rounds.
// A bench's main() adds its pairs and returns run(); the exit code is non-zero when a ratio exceeds
// its bound, so ctest fails the bench. Bodies run on the calling thread and should take at least
// a tenth of a millisecond (loop inside when one call is shorter).
class PeerComparison
{
public:
    using Body = std::function<void()>;

    // repetitions: Google Benchmark repetitions of each pair, whose median ratio counts.
    explicit PeerComparison(std::string peerName, int repetitions = 15)
        : m_peer(std::move(peerName)), m_repetitions(repetitions)
    {
    }

    // Registers the pair as the benchmark <name>; ours may take at most bound times the peer's time.
    void add(const std::string &name, Body ours, Body peer, double bound);
    // The same for bodies that repeat their work a different number of times (a call of ours so
    // short that it takes a thousand calls to time, against a peer whose call takes a thousand
    // times as long): each side's time is divided by its count, so times and ratio are per call.
    void add(const std::string &name, Body ours, int oursCalls, Body peer, int peerCalls, double bound);

    // Runs the pairs (Google Benchmark's command-line flags apply, --benchmark_filter too), prints
    // each pair's median times and ratio, and returns the process exit code.
    int run(int argc, char **argv);

private:
    struct Pair
    {
        std::string name;
        double bound = 1.0;
    };

    std::string m_peer;
    int m_repetitions;
    std::vector<Pair> m_pairs;
};

// The median wall-clock time of runs calls of body, in milliseconds: for benches that judge their own
// ratios (a peer in another process, growth between two sizes) rather than through PeerComparison.
double medianWallMs(int runs, const std::function<void()> &body);

// The CPU time, user and system, in milliseconds, that this process spends in body; and that the
// child processes which end and are waited for in body spend: a peer that is a program of its own
// is timed on its CPU clock as ours is, so that other programs' load on the machine weighs on
// neither side of a ratio.
double processCpuMs(const std::function<void()> &body);
double childrenCpuMs(const std::function<void()> &body);
// The middle value (of an even count, the upper one of the two in the middle); 0 for none.
double medianOf(std::vector<double> values);

// Medians of rounds that time ours on this process's CPU clock and a peer that is a program of its
// own on its children's CPU clock, back to back, who goes first alternating.
struct CpuRounds
{
    double oursMs = 0;
    double peerMs = 0;
    // The median of the rounds' ratios ours / peer: what a bound judges.
    double ratio = 0;
};
CpuRounds cpuRounds(int rounds, const std::function<void()> &ours, const std::function<void()> &peer);

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 when it cannot be read.
long statusKb(const char *key);
// Resets the peak so that the next reading of "VmHWM" shows the peak of what runs in between.
void resetPeak();

// Keeps this process, and the children it starts from now on, on the processor it runs on: on a
// virtual machine one processor can be a third slower than another for seconds at a time, and a
// ratio should not depend on which side landed where.
void pinToOneCpu();

} // namespace qiv::bench
