// Execute against a loopback server, next to the plainest possible client (a
// read loop with a 64 KiB buffer) on the same server, for the same replies.
// After the run the ratio of the two times is printed for each reply size.

#include "components/PXInBase.h"
#include "loopbackserver.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QByteArray Request = QByteArrayLiteral("example.com\r\n");

// Byte i holds i % 251, so the pattern starts over at byte 251. The array begins uninitialized, so
// the loop has to write each byte.
QByteArray Reply(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

class TRequestClient : public TPXInetBase
{
protected:
    // Supplies the same bytes that PlainReadLoop sends, so both clients are measured on one
    // request.
    QByteArray GetRequest() override { return Request; }
};

// Opens a new connection for each call and reads until the peer closes. A failed connect or a
// partial send returns an empty array, which the caller's size check catches.
QByteArray PlainReadLoop(int port)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(quint16(port));
    QByteArray reply;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the process.
    if (::connect(handle, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0
        && ::send(handle, Request.constData(), size_t(Request.size()), MSG_NOSIGNAL) == Request.size()) {
        // Static, so the 64 KiB stay off the stack and are reused by the next call; two threads
        // must not run this function at once.
        static char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(handle, buffer, sizeof buffer, 0);
            // Zero means the peer closed, a negative value an error; either way the bytes read so
            // far are returned.
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
    }
    ::close(handle);
    return reply;
}

void BM_Execute(benchmark::State &state)
{
    const int size = int(state.range(0));
    // The server and its reply are built before the loop, so their setup is not timed.
    TLoopbackServer server(ReplyScript(Reply(size)));
    TRequestClient client;
    client.SetAddress(server.AddressText());
    client.SetPort(server.Port());
    for (auto _ : state) {
        const QByteArray reply = client.Execute();
        // Only the length is compared, not the content.
        if (reply.size() != size)
            state.SkipWithError("short reply");
        benchmark::DoNotOptimize(reply.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_PlainReadLoop(benchmark::State &state)
{
    const int size = int(state.range(0));
    TLoopbackServer server(ReplyScript(Reply(size)));
    for (auto _ : state) {
        const QByteArray reply = PlainReadLoop(server.Port());
        if (reply.size() != size)
            state.SkipWithError("short reply");
        benchmark::DoNotOptimize(reply.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The sizes become part of the run names, 1 << 20 giving "BM_Execute/1048576". PrintRatios looks
// these names up, so change both together.
BENCHMARK(BM_Execute)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainReadLoop)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every run to print the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    TRatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    // With repetitions the mean stands for the size; without, the one run.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            // The run name carries no aggregate suffix, so a mean is stored under the same key as
            // a single run.
            if ((single || mean) && !run.error_occurred)
                FTimes[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const
    {
        for (const char *size : {"4096", "1048576"}) {
            const auto execute = FTimes.find(std::string("BM_Execute/") + size);
            const auto plain = FTimes.find(std::string("BM_PlainReadLoop/") + size);
            // A size is left out if either run was filtered out or failed. Times of 150 and 100
            // print 1.50; both benchmarks use microseconds, so the units cancel.
            if (execute != FTimes.end() && plain != FTimes.end() && plain->second > 0)
                std::printf("reply %7s bytes: Execute / plain read loop = %.2f\n", size,
                            execute->second / plain->second);
        }
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, which fills FTimes through ReportRuns.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
