#include "query/Terminal.h"

#include "query/Summary.h"
#include "query/WhoIsChain.h"
#include "query/WhoIsReply.h"
#include "components/PXWhoIs.h"
#include "platform/cancel.h"

#include <QDate>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

TCancelToken *Interrupt = nullptr;

extern "C" void OnInterrupt(int)
{
    // Cancel only sets an atomic flag and writes to an eventfd: safe here.
    if (Interrupt)
        Interrupt->Cancel();
}

bool WasStopped(const QList<TWhoIsHop> &Hops)
{
    return !Hops.isEmpty() && Hops.last().End == TWhoIsHop::heStopped;
}

} // namespace

namespace Terminal {

int RunTerminalQuery(const QString &Typed, bool Json, TWhoIsChain &Chain, int DeadlineMs, QTextStream &Out,
                     QTextStream &Err, TCancelToken &Stop)
{
    const TQueryText query = TQueryText::Parse(Typed);
    if (query.Kind() == TQueryText::qkNotAQuery || query.Kind() == TQueryText::qkEmpty) {
        Err << "quillon: " << (query.Kind() == TQueryText::qkEmpty ? QStringLiteral("nothing to ask about")
                                                                   : query.Refusal())
            << '\n';
        return Failed;
    }
    using TClock = TWhoIsChain::TClock;
    const TClock::time_point deadline =
        DeadlineMs > 0 ? TClock::now() + std::chrono::milliseconds(DeadlineMs) : TClock::time_point::max();
    const QList<TWhoIsHop> hops = Chain.Run(query, Stop, deadline);
    if (Stop.Cancelled() || WasStopped(hops)) {
        Err << "quillon: query stopped\n";
        return Interrupted;
    }
    const TWhoIsSummary summary = TSummaryReader::Read(query, hops);
    if (Json)
        Out << QString::fromUtf8(summary.Json()) << '\n';
    else
        Out << summary.Text(QLocale::system(), QDate::currentDate()) << "\n\n" << WhoIsReply::MemoText(hops) << '\n';
    Out.flush();
    switch (summary.Answer) {
    case TWhoIsSummary::saFound:
    case TWhoIsSummary::saUnknown:
        return Answered;
    case TWhoIsSummary::saNotFound:
        return NoSuchObject;
    case TWhoIsSummary::saRateLimited:
        Err << "quillon: the server refused: rate limit\n";
        return Failed;
    case TWhoIsSummary::saFailed:
        Err << "quillon: " << summary.Reason << '\n';
        return Failed;
    }
    return Failed;
}

int RunFromCommandLine(const QString &Typed, bool Json)
{
    TPXWhoIs settings;
    settings.SetPort(TPXWhoIs::WhoisPort);
    settings.SetServerList(TPXWhoIs::BuiltInServerList());
    TWhoIsChain chain;
    chain.CopySettings(settings);
    TCancelToken stop;
    Interrupt = &stop;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = RunTerminalQuery(Typed, Json, chain, settings.Deadline(), out, err, stop);
    Interrupt = nullptr;
    return status;
}

} // namespace Terminal
