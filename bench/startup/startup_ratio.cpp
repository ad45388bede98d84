// Times whole processes: starts each program many times, alternating, and
// reports the median wall time to its first painted window and its median peak
// resident memory, and the program's figures as ratios to the yardstick's.
//   startup_ratio PROGRAM BASELINE [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct Run
{
    double millis;
    long maxRssKiB;
};

static Run runOnce(const char *program)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <typename T>
static T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM BASELINE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 30;
    runOnce(argv[1]); // warm the file cache for both
    runOnce(argv[2]);
    std::vector<double> timeProgram, timeBaseline;
    std::vector<long> memProgram, memBaseline;
    for (int i = 0; i < runs; ++i) {
        const Run p = runOnce(argv[1]);
        const Run b = runOnce(argv[2]);
        timeProgram.push_back(p.millis);
        memProgram.push_back(p.maxRssKiB);
        timeBaseline.push_back(b.millis);
        memBaseline.push_back(b.maxRssKiB);
    }
    const double tp = median(timeProgram), tb = median(timeBaseline);
    const long mp = median(memProgram), mb = median(memBaseline);
    std::printf("runs: %d each, offscreen\n", runs);
    std::printf("start-up to first paint: program %.1f ms, one-window Qt program %.1f ms, ratio %.3f\n", tp, tb, tp / tb);
    std::printf("peak resident memory:    program %ld KiB, one-window Qt program %ld KiB, ratio %.3f\n", mp, mb,
                double(mp) / double(mb));
    return 0;
}
