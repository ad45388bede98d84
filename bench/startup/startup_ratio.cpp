// Times whole processes from exec to their first completed paint, and reads
// their peak resident memory at that moment, both as reported by the probe
// each program carries (firstpaint.h). The programs run in rounds, one after
// another within a round, so that every round gives each program a ratio to
// the two yardsticks measured under the same load; the figures are the median
// of those round-by-round ratios, with the smallest and largest. Beside the
// wall time, the processor time the process used up to that paint (it ends
// there) is less disturbed by other load on the machine.
//   startup_ratio ROUNDS TEXT_YARDSTICK EMPTY_YARDSTICK PROGRAM...
// The display is whatever the environment names (QT_QPA_PLATFORM, DISPLAY).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Run
{
    double millis;
    double cpuMillis;
    double rssKiB;
};

long long monotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Run runOnce(const char *program)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const long long start = monotonicNanos();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    long long painted = 0;
    long rss = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "%lld %ld", &painted, &rss) != 2) {
        std::fprintf(stderr, "%s failed or reported no first paint\n", program);
        std::exit(1);
    }
    const auto millis = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {double(painted - start) / 1e6, millis(usage.ru_utime) + millis(usage.ru_stime), double(rss)};
}

struct Spread
{
    double median, min, max;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void printRatio(const char *what, const char *yardstick, const std::vector<double> &ratios)
{
    const Spread s = spread(ratios);
    std::printf("  %-10s / %-13s %.3f  [%.3f .. %.3f]\n", what, yardstick, s.median, s.min, s.max);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ROUNDS TEXT_YARDSTICK EMPTY_YARDSTICK PROGRAM...\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::vector<const char *> programs(argv + 2, argv + argc); // text, empty, then the programs
    for (const char *program : programs)
        runOnce(program); // warm the file cache

    std::vector<std::vector<Run>> runs(programs.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t p = 0; p < programs.size(); ++p)
            runs[p].push_back(runOnce(programs[p]));

    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("%d rounds, platform %s; ratios are medians of round-by-round ratios [min .. max]\n", rounds,
                platform ? platform : "default");
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> millis, cpu, rss;
        for (const Run &r : runs[p]) {
            millis.push_back(r.millis);
            cpu.push_back(r.cpuMillis);
            rss.push_back(r.rssKiB);
        }
        std::printf("%s: first paint %.1f ms, processor %.1f ms, peak RSS %.0f KiB (medians)\n", programs[p],
                    spread(millis).median, spread(cpu).median, spread(rss).median);
        if (p < 2)
            continue;
        for (size_t y = 0; y < 2; ++y) {
            std::vector<double> time, processor, memory;
            for (int round = 0; round < rounds; ++round) {
                time.push_back(runs[p][round].millis / runs[y][round].millis);
                processor.push_back(runs[p][round].cpuMillis / runs[y][round].cpuMillis);
                memory.push_back(runs[p][round].rssKiB / runs[y][round].rssKiB);
            }
            const char *yardstick = y == 0 ? "text window" : "empty window";
            printRatio("start-up", yardstick, time);
            printRatio("processor", yardstick, processor);
            printRatio("peak RSS", yardstick, memory);
        }
    }
    return 0;
}
