// Peak RSS of the whole program, and the longest time the window's event loop
// was kept from running, while the WhoIs page takes a huge, endless or
// hostile answer from loopback servers: over port 43 a 200 MiB reply, a
// server that never stops sending and one line of 4 MiB; over RDAP (through
// the page's real hop chain, which falls back to RDAP when IANA names no
// port-43 server) an answer whose header lines never end, one header line
// of 300 MiB, and two small JSON answers built to render to gigabytes.
// Every answer is sent as the connection drains: no server holds it whole.
//
// Each query's own peak is measured from the resident set at its start (the
// kernel's high-water mark is reset where it lets us), beside the peak of the
// whole run so far. The goal: every query under 128 MiB, the window never
// blocked for long.
#include "app/Main.h"
#include "app/Startup.h"
#include "components/PXWhoIs.h"
#include "query/RdapBootstrap.h"
#include "query/WhoIsChain.h"
#include "platform/messagebox.h"
#include "platform/textview.h"
#include "tests/loopbackserver.h"
#include "tests/rdapserver.h"
#include "tests/whoisworld.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// VmHWM of /proc/self/status, in KiB.
long HighWaterKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Sets the high-water mark back to the resident set of now; false where
// the kernel does not let a process do so.
bool ResetHighWater()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The longest gap between two runs of a timer due every millisecond: how long
// the window's event loop was kept from running.
class TStallProbe
{
public:
    TStallProbe()
    {
        FTimer.setInterval(1);
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FWorst = std::max(FWorst, FSince.restart());
        });
        FSince.start();
        FTimer.start();
    }
    void Account() { FWorst = std::max(FWorst, FSince.restart()); }
    qint64 WorstMs() const { return FWorst; }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FWorst = 0;
};

QString Shortened(const QString &Text)
{
    return Text.size() <= 160 ? Text : Text.left(40) + QStringLiteral("…") + Text.right(119);
}

// What the error box of a query that got no answer said (it is not shown:
// a modal box would stop the run).
QString LastMessage;

void Ask(TfrmMain &form, const QString &host, const char *what)
{
    LastMessage.clear();
    // For telling memory held from memory the allocator keeps for reuse.
    if (qEnvironmentVariableIsSet("QUILLON_BENCH_TRIM"))
        malloc_trim(0);
    const bool reset = ResetHighWater();
    const long before = HighWaterKiB();
    TStallProbe probe;
    form.edHost->setText(host);
    form.btnWhoIsClick(form.btnWhoIs);
    while (form.WhoIsQuery()->Running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    probe.Account();
    form.memoWhoIs()->viewport()->repaint();
    probe.Account();
    TTextView *memo = form.memoWhoIs();
    qint64 characters = 0;
    for (int i = 0; i < memo->LineCount(); ++i)
        characters += memo->Line(i).size();
    const long peak = HighWaterKiB();
    if (qEnvironmentVariableIsSet("QUILLON_BENCH_MEMO"))
        for (int i = 0; i < memo->LineCount(); ++i)
            std::printf("  | %s\n", qPrintable(Shortened(memo->Line(i))));
    std::printf("%-28s %6.1f MiB peak (%s, %.1f at start), window blocked %4lld ms at most;"
                " memo %d lines, %.2f Mi characters, last \"%s\"\n",
                what, peak / 1024.0, reset ? "this query" : "run so far", before / 1024.0, probe.WorstMs(),
                memo->LineCount(), characters / 1048576.0,
                qPrintable(Shortened(memo->Line(memo->LineCount() - 1))));
    if (!LastMessage.isEmpty())
        std::printf("%-28s error box: \"%s\"\n", "", qPrintable(Shortened(LastMessage.simplified())));
    std::fflush(stdout);
}

// Port 43: the page's own single exchange with the server.
void AskPort43(TfrmMain &form, const TServerScript &script, const char *what)
{
    TLoopbackServer server(script);
    form.WhoIsPage->WhoIsJob = {};
    form.PXWhoIs->SetAutoSelectServer(false);
    form.PXWhoIs->SetAddress(server.AddressText());
    form.PXWhoIs->SetPort(server.Port());
    Ask(form, QStringLiteral("example.org"), what);
}

// RDAP: IANA's port-43 record names no WHOIS server for .test, so the chain
// asks the registry the (loopback) bootstrap names, which gives Route.
void AskRdap(TfrmMain &form, const TRdapRoute &route, const char *what)
{
    TServers servers;
    servers.Add(QStringLiteral("whois.iana.org"), Answering(IanaAnswer));
    TRdapServer rdap;
    rdap.Route(QStringLiteral("/dns.json"), TRdapRoute::Json(R"({"services":[[["test"],[")"
                                                             + rdap.Url(QStringLiteral("/registry/")).toEncoded()
                                                             + R"("]]]})"));
    rdap.Route(QStringLiteral("/registry/domain/example.test"), route);
    TRdapBootstrap::SetLiveUrl(rdap.Url(QStringLiteral("/dns.json")));
    TRdapBootstrap::ForgetLive();
    TWhoIsChain::ForgetTldServers();
    form.PXWhoIs->SetAutoSelectServer(true);
    TWhoIsChain chain;
    chain.CopySettings(*form.PXWhoIs);
    chain.SetAddressMap(servers.Map());
    chain.SetRdapTestAccess(TRdapServer::TestCa(), false);
    form.WhoIsPage->WhoIsJob = chain.Job();
    Ask(form, QStringLiteral("example.test"), what);
    form.WhoIsPage->WhoIsJob = {};
}

// 75 KB: one member name of 64 Ki characters over an array of 2,000 items,
// each of which is a line under that name ("name[7]: 1").
QByteArray RepeatedMemberName()
{
    QByteArray items = QByteArray("[1],").repeated(2000);
    items.chop(1);
    return R"({"objectClassName":"domain","ldhName":"EXAMPLE.TEST",")" + QByteArray(64 * 1024, 'n') + "\":[" + items
           + "]}";
}

// 340 KB: an entity whose one role is 256 Ki characters, with some 3,400
// contact details, each of which is a line labelled with the role.
QByteArray LongRole()
{
    QByteArray card = R"(["vcard",[["version",{},"text","4.0"])";
    while (card.size() < 84 * 1024)
        card += R"(,["email",{},"text","a@b.test"])";
    card += "]]";
    return R"({"objectClassName":"domain","ldhName":"EXAMPLE.TEST","entities":[{"objectClassName":"entity","roles":[")"
           + QByteArray(256 * 1024, 'r') + R"("],"vcardArray":)" + card + "}]}";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrepareApplication();
    SetMessageBoxHandler([](TMessageKind, const QString &, const QString &text) { LastMessage = text; });
    TfrmMain form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.pcMode->setCurrentIndex(1);
    form.pcModeChange(form.pcMode);
    std::printf("before any query: peak RSS %.1f MiB\n", PeakRssKiB() / 1024.0);

    const QByteArray line = "Registrant Street: 12345 Some long road name, Apt 7\r\n";
    // Sent in 1 MiB pieces, so that the server holds no more than the client.
    const QByteArray mebibyte = line.repeated((1 << 20) / line.size() + 1).left(1 << 20);
    TServerScript huge{TServerStep::Read()};
    for (int i = 0; i < 200; ++i)
        huge.push_back(TServerStep::Write(mebibyte));
    huge.push_back(TServerStep::Finish());
    AskPort43(form, huge, "port 43, 200 MiB reply:");
    AskPort43(form, {TServerStep::Read(), TServerStep::Endless(mebibyte)}, "port 43, endless reply:");
    TServerScript longLine{TServerStep::Read(), TServerStep::Write("Remarks: ")};
    for (int i = 0; i < 4; ++i)
        longLine.push_back(TServerStep::Write(QByteArray(1 << 20, 'x')));
    longLine.insert(longLine.end(), {TServerStep::Write("\r\n"), TServerStep::Finish()});
    AskPort43(form, longLine, "port 43, one 4 MiB line:");
    // The same line where the summary reads a value.
    longLine[1] = TServerStep::Write("Domain Name: example.org\r\nRegistrar: ");
    AskPort43(form, longLine, "port 43, 4 MiB registrar:");
    QByteArray servers;
    for (int i = 0; servers.size() < (4 << 20); ++i)
        servers += "Name Server: ns" + QByteArray::number(i) + ".example.net\r\n";
    AskPort43(form, {TServerStep::Read(), TServerStep::Write(servers), TServerStep::Finish()},
              "port 43, 4 MiB of name servers:");

    const QByteArray filler = "X-Filler: " + QByteArray(54, 'f') + "\r\n";
    AskRdap(form, TRdapRoute::Stream("HTTP/1.1 200 OK\r\n", filler, -1), "RDAP, endless header lines:");
    AskRdap(form, TRdapRoute::Stream("HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(1 << 16, 'h'), 300LL << 20),
            "RDAP, 300 MiB header line:");
    const QByteArray names = RepeatedMemberName();
    const QByteArray role = LongRole();
    std::printf("(JSON answers: %.0f KB with the repeated name, %.0f KB with the long role)\n", names.size() / 1000.0,
                role.size() / 1000.0);
    AskRdap(form, TRdapRoute::Json(names), "RDAP, 64 Ki member name:");
    AskRdap(form, TRdapRoute::Json(role), "RDAP, 256 Ki role:");
    // Memory after a hostile query is given back, or at least used again:
    // the same queries once more must not climb.
    const int again = qEnvironmentVariableIntValue("QUILLON_BENCH_AGAIN");
    for (int i = 0; i < again; ++i) {
        AskPort43(form, longLine, "again, port 43, 4 MiB registrar:");
        AskRdap(form, TRdapRoute::Json(names), "again, RDAP, 64 Ki name:");
        AskRdap(form, TRdapRoute::Json(role), "again, RDAP, 256 Ki role:");
    }
    std::printf("whole run: peak RSS %.1f MiB\n", PeakRssKiB() / 1024.0);
    return 0;
}
