// The RDAP client against loopback HTTP(S) servers with canned answers, the
// bootstrap lookups and the question URLs.

#include "components/QueryText.h"
#include "query/RdapBootstrap.h"
#include "query/RdapClient.h"
#include "query/RdapLookup.h"
#include "query/RdapTransport.h"
#include "data/rdapbootstrap.h"
#include "platform/cancel.h"
#include "platform/resolver.h"
#include "loopbackserver.h"
#include "rdapserver.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>

using TClock = std::chrono::steady_clock;
// Lets the way a hop ended be a column of the data tables.
Q_DECLARE_METATYPE(TWhoIsHop::TEnd)

namespace {

// The largest value the clock can hold, passed where a test expects the answer itself to end the
// request. Adding a duration to it would overflow.
constexpr auto NoDeadline = TClock::time_point::max();

// Builds a registry answer with three links of which one is right: the first has the RDAP type but
// points to itself, the second is related but a web page, and the third is both related and RDAP.
// The address is pasted in unescaped, which works because toEncoded yields percent-encoded ASCII
// without quotes.
QByteArray ThinRegistryAnswer(const QUrl &Registrar)
{
    return QByteArrayLiteral(R"({"objectClassName":"domain","ldhName":"THIN.TEST","links":[)"
                             R"({"rel":"self","href":"https://registry.test/domain/thin.test","type":"application/rdap+json"},)"
                             R"({"rel":"related","href":"https://registrar.test/whois","type":"text/html"},)"
                             R"({"rel":"related","href":")")
           + Registrar.toEncoded() + R"(","type":"application/rdap+json"}]})";
}

// A DNS whose answers for the registrar's name change from one lookup to
// the next, as an attacker's can: each lookup of it takes the next answer
// (the last stays), "" failing. The registry's name always answers a
// documentation address. Nothing is ever connected to: the requests go to
// TRecordingTransport.
namespace ChangingDns {
constexpr char Registry[] = "rdap.registry.example";
constexpr char Registrar[] = "rdap.registrar.example";
// Guards Answers and Lookups, which the test sets and reads while a lookup may run on another
// thread.
std::mutex Mutex;
QStringList Answers;
// Counts lookups of the registrar's name only; those of the registry leave it alone, so the test
// can demand one.
int Lookups = 0;

int Lookup(const char *Name, const char *Service, const addrinfo *Hints, addrinfo **Result)
{
    QString answer;
    {
        // The lock covers the choice of the answer and the counter, and is released before the
        // result is built.
        const std::lock_guard<std::mutex> lock(Mutex);
        if (qstrcmp(Name, Registry) == 0)
            answer = QStringLiteral("192.0.2.1");
        else if (qstrcmp(Name, Registrar) == 0)
            answer = Answers.value(std::min<int>(Lookups++, Answers.size() - 1));
    }
    return testsupport::AnswerNumerically(answer, Service, Hints, Result);
}
} // namespace ChangingDns

// Answers by path and writes down which address each request was sent to.
class TRecordingTransport : public TRdapTransport
{
public:
    // The client takes ownership of the transport, so the list of sent requests is shared with the
    // test, which reads it afterwards.
    TRecordingTransport(QMap<QString, QByteArray> Answers, std::shared_ptr<QStringList> Sent)
        : FAnswers(std::move(Answers)), FSent(std::move(Sent))
    {
    }
    // No TLS takes place here, so there is nothing to do with certificates.
    void SetExtraCaCertificates(const QByteArray &) override {}
    // The address noted is the one the client passes in, not one looked up here; that shows where
    // a real request would have gone. Port, deadline and size limit are ignored.
    TExchange Get(const QUrl &Url, const QString &Address, int, TClock::time_point, qint64) override
    {
        *FSent << Url.host() + QStringLiteral(" at ") + Address;
        TExchange Answer;
        // A path without a canned answer gives 404 with an empty body, as a server without the
        // record would.
        Answer.Status = FAnswers.contains(Url.path()) ? 200 : 404;
        Answer.Body = FAnswers.value(Url.path());
        return Answer;
    }

private:
    QMap<QString, QByteArray> FAnswers;
    std::shared_ptr<QStringList> FSent;
};

} // namespace

// Runs the client, the bootstrap and the lookup against servers on this machine. The slots share
// one HTTPS server and its routes, so each test that adds routes uses paths of its own. The live
// bootstrap address, the address bases and the lookup function are settings of the whole process:
// a test that replaces them must set them before its lookup.
class TestRdapClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fetch_data();
    void fetch();
    void thinRegistryPointsToRegistrar();
    void tlsFailureNamesServerAndError();
    void plainHttpOnlyWhereAllowed();
    void answerReadWithEveryPartBounded_data();
    void answerReadWithEveryPartBounded();
    void transportModule();
    void stopEndsRequest();
    void deadlineEndsRequest();
    void questionUrls_data();
    void questionUrls();
    void snapshot_data();
    void snapshot();
    void addressRegistries();
    void preferredBase();
    void registrarUrl_data();
    void registrarUrl();
    void liveBootstrapFetchedOncePerRun();
    void liveBootstrapFromTwoThreads();
    void lookupDomain_data();
    void lookupDomain();
    void registrarAskedWhereChecked_data();
    void registrarAskedWhereChecked();
    void pinnedAddressVerifiedByName_data();
    void pinnedAddressVerifiedByName();
    void lookupAddress_data();
    void lookupAddress();

private:
    // Created in initTestCase and used by the slots that follow. Its list of requests keeps
    // growing, so a test counts relative to an earlier count or uses a path of its own.
    std::unique_ptr<TRdapServer> FServer;
    // The contents of domain.json, served as the full record on several paths and compared byte
    // for byte in fetch.
    QByteArray FDomain;
};

// Loads the record and sets up the routes before any other slot. A failed check here makes Qt Test
// skip the other test functions, so a missing test file is reported once and not as many odd
// failures.
void TestRdapClient::initTestCase()
{
    FDomain = TRdapServer::TestFile(QStringLiteral("domain.json"));
    QVERIFY(!FDomain.isEmpty());
    QVERIFY(!TRdapServer::TestCa().isEmpty());
    FServer = std::make_unique<TRdapServer>();
    QVERIFY(FServer->Port() > 0);
    TRdapServer &S = *FServer;
    S.Route(QStringLiteral("/domain/example.com"), TRdapRoute::Json(FDomain));
    S.Route(QStringLiteral("/domain/example.org"), TRdapRoute::Error(404));
    S.Route(QStringLiteral("/domain/busy.com"), TRdapRoute::Error(429, {{"Retry-After", "30"}}));
    S.Route(QStringLiteral("/domain/busy.net"), TRdapRoute::Error(429));
    S.Route(QStringLiteral("/domain/down.com"), TRdapRoute::Error(503));
    // The target is only a path, so the client must resolve it against the URL it asked.
    S.Route(QStringLiteral("/domain/moved.com"), TRdapRoute::Redirect(301, "/domain/example.com"));
    // Starts a chain of three redirects, hop1 to hop2 to hop3 to the record, the longest that is
    // followed. This first step gives a complete URL, the later ones only paths.
    S.Route(QStringLiteral("/domain/hop1.com"), TRdapRoute::Redirect(302, S.Url(QStringLiteral("/domain/hop2.com")).toEncoded()));
    S.Route(QStringLiteral("/domain/hop2.com"), TRdapRoute::Redirect(307, "/domain/hop3.com"));
    S.Route(QStringLiteral("/domain/hop3.com"), TRdapRoute::Redirect(308, "/domain/example.com"));
    S.Route(QStringLiteral("/domain/loop.com"), TRdapRoute::Redirect(302, "/domain/loop.com"));
    // Four redirects to a record that is there: the fourth is not followed.
    S.Route(QStringLiteral("/domain/four1.com"), TRdapRoute::Redirect(302, "/domain/four2.com"));
    S.Route(QStringLiteral("/domain/four2.com"), TRdapRoute::Redirect(302, "/domain/four3.com"));
    S.Route(QStringLiteral("/domain/four3.com"), TRdapRoute::Redirect(302, "/domain/four4.com"));
    S.Route(QStringLiteral("/domain/four4.com"), TRdapRoute::Redirect(302, "/domain/example.com"));
    // The target has the scheme http on a server that speaks HTTPS. It must be refused by its
    // scheme before anything connects to it.
    S.Route(QStringLiteral("/domain/insecure.com"),
            TRdapRoute::Redirect(302, QByteArray("http://127.0.0.1:") + QByteArray::number(S.Port()) + "/domain/example.com"));
    // Five MiB of blanks, above the default limit of 4 MiB, so the reply has to be cut while it is
    // being read.
    S.Route(QStringLiteral("/domain/huge.com"), TRdapRoute::Json(QByteArray(5 * 1024 * 1024, ' ')));
    // The text is 26 bytes long, with the blank after the comma as its last. The parser runs out
    // of text there, which is why the expected error names byte 26.
    S.Route(QStringLiteral("/domain/broken.com"), TRdapRoute::Json(R"({"ldhName": "BROKEN.COM", )"));
    // An empty byte array: status 200 with no body, which is reported apart from malformed JSON.
    S.Route(QStringLiteral("/domain/empty.com"), TRdapRoute::Json({}));
    // Takes the request and never answers, so only a stop or the deadline can end it.
    S.Route(QStringLiteral("/domain/silent.com"), TRdapRoute::Silence());
}

void TestRdapClient::fetch_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TWhoIsHop::TEnd>("end");
    QTest::addColumn<QString>("error");      // %1 stands for the server's port
    QTest::addColumn<QString>("answeredBy"); // the path whose URL is the hop's Server
    QTest::addColumn<QString>("firstLine");  // of the rendered reply

    // Keeps its %1 until fetch fills in the port, as the server's port differs from run to run.
    const QString Refused = QStringLiteral("127.0.0.1 redirected to http://127.0.0.1:%1/domain/example.com, "
                                           "which is refused: RDAP is asked over HTTPS only");
    QTest::newRow("record") << "/domain/example.com" << TWhoIsHop::heDone << "" << "/domain/example.com"
                            << "Domain Name: XN--BCHER-KVA.EXAMPLE";
    // The name in the message is the last part of the asked path; the same rule gives
    // "missing.json" in the bootstrap test further down.
    QTest::newRow("404") << "/domain/example.org" << TWhoIsHop::heFailed
                         << "no record for example.org at 127.0.0.1" << "/domain/example.org" << "";
    QTest::newRow("429 with Retry-After") << "/domain/busy.com" << TWhoIsHop::heFailed
                                          << "127.0.0.1 is rate-limiting requests (HTTP 429); try again in 30 s"
                                          << "/domain/busy.com" << "";
    QTest::newRow("429") << "/domain/busy.net" << TWhoIsHop::heFailed
                         << "127.0.0.1 is rate-limiting requests (HTTP 429)" << "/domain/busy.net" << "";
    // The reason phrase follows the number, while 404 and 429 have sentences of their own.
    QTest::newRow("503") << "/domain/down.com" << TWhoIsHop::heFailed
                         << "127.0.0.1 answered HTTP 503 Service Unavailable" << "/domain/down.com" << "";
    QTest::newRow("redirect") << "/domain/moved.com" << TWhoIsHop::heDone << "" << "/domain/example.com"
                              << "Domain Name: XN--BCHER-KVA.EXAMPLE";
    QTest::newRow("three redirects") << "/domain/hop1.com" << TWhoIsHop::heDone << "" << "/domain/example.com"
                                     << "Domain Name: XN--BCHER-KVA.EXAMPLE";
    // Each round counts as one redirect, so a loop needs no detection of its own: it ends at the
    // same limit as a long chain.
    QTest::newRow("redirect loop") << "/domain/loop.com" << TWhoIsHop::heFailed
                                   << "127.0.0.1 redirected more than 3 times" << "/domain/loop.com" << "";
    // Three redirects lead from four1 to four4. The fourth, which four4 sends, is not followed, so
    // four4 is the server named in the hop.
    QTest::newRow("four redirects") << "/domain/four1.com" << TWhoIsHop::heFailed
                                    << "127.0.0.1 redirected more than 3 times" << "/domain/four4.com" << "";
    // The hop names the server that sent the redirect, not the refused target, because the target
    // was never asked.
    QTest::newRow("redirect to http") << "/domain/insecure.com" << TWhoIsHop::heFailed << Refused
                                      << "/domain/insecure.com" << "";
    // A cut reply has an end of its own, distinct from a failure, because the part that was read
    // is kept.
    QTest::newRow("over 4 MiB") << "/domain/huge.com" << TWhoIsHop::heCut
                                << "the reply of 127.0.0.1 was cut at 4 MiB" << "/domain/huge.com" << "";
    // The failed hop still carries a text for display, so both the error and the first line of the
    // reply are checked.
    QTest::newRow("malformed JSON") << "/domain/broken.com" << TWhoIsHop::heFailed
                                    << "127.0.0.1 sent a reply that is not RDAP: invalid JSON at byte 26 (unterminated object)"
                                    << "/domain/broken.com"
                                    << "The RDAP reply could not be read: invalid JSON at byte 26 (unterminated object).";
    QTest::newRow("empty") << "/domain/empty.com" << TWhoIsHop::heFailed << "127.0.0.1 sent an empty reply"
                           << "/domain/empty.com" << "";
}

void TestRdapClient::fetch()
{
    QFETCH(QString, path);
    QFETCH(TWhoIsHop::TEnd, end);
    QFETCH(QString, error);
    QFETCH(QString, answeredBy);
    QFETCH(QString, firstLine);

    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    Client.SetAllowLoopbackHttp(true); // https to http stays refused all the same
    TCancelToken Stop;
    // The deadline only keeps a hanging request from blocking the run; the rows are expected to
    // end for their own reasons.
    const TWhoIsHop Hop = Client.Fetch(FServer->Url(path), Stop, TClock::now() + std::chrono::seconds(20));

    QCOMPARE(Hop.Protocol, QStringLiteral("RDAP"));
    QCOMPARE(Hop.End, end);
    // The port is filled in only where the marker stands, because QString::arg prints a warning
    // for a text without one.
    QCOMPARE(Hop.Error, error.contains(QLatin1String("%1")) ? error.arg(FServer->Port()) : error);
    // Server must be the URL that gave the final answer. For /domain/moved.com that is
    // /domain/example.com.
    QCOMPARE(Hop.Server, FServer->Url(answeredBy).toString());
    QCOMPARE(QString::fromUtf8(Hop.Reply).section(QLatin1Char('\n'), 0, 0), firstLine);
    // The server notes the last request, so in the redirect rows this also shows that the header
    // is sent again with the followed request.
    QCOMPARE(FServer->LastAccept(), QByteArray("application/rdap+json"));
    // The raw JSON must be kept unchanged beside the rendered text, since RegistrarUrl reads its
    // links from it.
    if (QTest::currentDataTag() == QLatin1String("record"))
        QCOMPARE(Hop.Json, FDomain);
    // Of the 5 MiB sent, the hop holds just the limit, with no extra bytes from the last block
    // read.
    if (end == TWhoIsHop::heCut)
        QCOMPARE(Hop.Json.size(), TRdapClient::DefaultMaxBodySize);
}

// A thin registry's answer names the registrar's RDAP record among its links;
// asking that URL gives the registrar's record.
void TestRdapClient::thinRegistryPointsToRegistrar()
{
    // Registry and registrar are two paths on one server; the link between them is what counts
    // here.
    const QUrl Registrar = FServer->Url(QStringLiteral("/registrar/domain/thin.test"));
    FServer->Route(QStringLiteral("/domain/thin.test"), TRdapRoute::Json(ThinRegistryAnswer(Registrar)));
    FServer->Route(Registrar.path(), TRdapRoute::Json(FDomain));

    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const TWhoIsHop Registry = Client.Fetch(FServer->Url(QStringLiteral("/domain/thin.test")), Stop, NoDeadline);
    QCOMPARE(Registry.End, TWhoIsHop::heDone);
    // Of the three links in the answer only the third may be chosen. The self link has the right
    // type but the wrong relation, and the web page the reverse.
    QCOMPARE(TRdapBootstrap::RegistrarUrl(Registry.Json), Registrar);
    const TWhoIsHop Record = Client.Fetch(TRdapBootstrap::RegistrarUrl(Registry.Json), Stop, NoDeadline);
    QCOMPARE(Record.End, TWhoIsHop::heDone);
    QCOMPARE(Record.Server, Registrar.toString());
    QVERIFY(Record.Reply.startsWith("Domain Name: XN--BCHER-KVA.EXAMPLE\n"));
}

void TestRdapClient::tlsFailureNamesServerAndError()
{
    TRdapClient Client; // the test CA is not trusted
    TCancelToken Stop;
    const TWhoIsHop Hop = Client.Fetch(FServer->Url(QStringLiteral("/domain/example.com")), Stop, NoDeadline);
    QCOMPARE(Hop.End, TWhoIsHop::heFailed);
    QVERIFY2(Hop.Error.startsWith(QLatin1String("TLS failure with 127.0.0.1: ")), qPrintable(Hop.Error));
    // The wording comes from the TLS library, so only the word for the unknown issuer is looked
    // for, in either case.
    QVERIFY2(Hop.Error.contains(QLatin1String("issuer"), Qt::CaseInsensitive), qPrintable(Hop.Error));
    QVERIFY(Hop.Reply.isEmpty());
}

// Plain HTTP is refused by default. SetAllowLoopbackHttp permits it for this machine only, so
// another host stays refused with the switch on.
void TestRdapClient::plainHttpOnlyWhereAllowed()
{
    TRdapServer Plain(TRdapServer::Http);
    Plain.Route(QStringLiteral("/domain/example.com"), TRdapRoute::Json(FDomain));
    const QUrl Url = Plain.Url(QStringLiteral("/domain/example.com"));
    TCancelToken Stop;

    TRdapClient Strict;
    const TWhoIsHop Refused = Strict.Fetch(Url, Stop, NoDeadline);
    QCOMPARE(Refused.End, TWhoIsHop::heFailed);
    QCOMPARE(Refused.Error, Url.toString() + QLatin1String(" is not an https:// address; RDAP is asked over HTTPS only"));
    // The refusal comes before any connection: the server must not have seen a request.
    QVERIFY(Plain.Requests().isEmpty());

    TRdapClient ForTests;
    ForTests.SetAllowLoopbackHttp(true);
    QCOMPARE(ForTests.Fetch(Url, Stop, NoDeadline).End, TWhoIsHop::heDone);
    // The host is not a loopback address, so the switch does not cover it.
    const TWhoIsHop Remote = ForTests.Fetch(QUrl(QStringLiteral("http://rdap.example/domain/x.example")), Stop, NoDeadline);
    QCOMPARE(Remote.End, TWhoIsHop::heFailed);
}

// Answers as a server may frame them, and as a hostile one may never end
// them: each part of the answer is read within its bound, and a head that
// never ends fails the request instead of filling the memory.
void TestRdapClient::answerReadWithEveryPartBounded_data()
{
    QTest::addColumn<TServerScript>("script");
    QTest::addColumn<TWhoIsHop::TEnd>("end");
    QTest::addColumn<QString>("outcome"); // the error, or a line of the text

    const QByteArray Json = R"({"objectClassName":"domain","ldhName":"EXAMPLE.COM"})";
    // Ends after a complete header line but without the blank line that closes the head, so that
    // each row can add headers or leave the head open.
    const QByteArray Ok = "HTTP/1.1 200 OK\r\nContent-Type: application/rdap+json\r\n";
    const QString Failed = QStringLiteral("the RDAP request to 127.0.0.1 failed: ");
    // The JSON has 52 bytes. The first chunk says hexadecimal 10, which is 16 bytes, and the
    // second takes the other 36, written as 24. The extension "x=y" and the trailer line must be
    // skipped without getting into the body.
    QTest::newRow("chunked body") << TServerScript{TServerStep::Read(), TServerStep::Write(
                                         Ok + "Transfer-Encoding: chunked\r\n\r\n10;x=y\r\n" + Json.left(16) + "\r\n"
                                         + QByteArray::number(Json.size() - 16, 16) + "\r\n" + Json.mid(16)
                                         + "\r\n0\r\nX-Trailer: t\r\n\r\n"), TServerStep::Silence()}
                                  << TWhoIsHop::heDone << "Domain Name: EXAMPLE.COM";
    // A 100 answer is not the result. The client has to go on reading to the 200 behind it.
    QTest::newRow("interim answer first") << TServerScript{TServerStep::Read(), TServerStep::Write(
                                                 "HTTP/1.1 100 Continue\r\n\r\n" + Ok + "Content-Length: "
                                                 + QByteArray::number(Json.size()) + "\r\n\r\n" + Json), TServerStep::Silence()}
                                          << TWhoIsHop::heDone << "Domain Name: EXAMPLE.COM";
    // With neither a length nor chunks, the close marks the end of the body and is no error. In
    // the next row the same close comes before the blank line and is one.
    QTest::newRow("body up to the close") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok + "\r\n" + Json),
                                                           TServerStep::Finish()}
                                          << TWhoIsHop::heDone << "Domain Name: EXAMPLE.COM";
    QTest::newRow("closed in the head") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok), TServerStep::Finish()}
                                        << TWhoIsHop::heFailed
                                        << Failed + "the server closed the connection before the answer was complete";
    // Each line has 22 bytes, so 200 lines come to 4,400 bytes, far below 64 KiB. The limit on
    // lines therefore acts first.
    QTest::newRow("header lines for ever") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok),
                                                            TServerStep::Endless("X-Filler: 0123456789\r\n")}
                                           << TWhoIsHop::heFailed << Failed + "the answer's header section has more than 200 lines";
    // The line never ends, so the count of lines cannot stop it and the limit on bytes must. It is
    // reached after about 16 blocks of 4,096 bytes.
    QTest::newRow("one header line for ever") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok + "X-Big: "),
                                                               TServerStep::Endless(QByteArray(4096, 'a'))}
                                              << TWhoIsHop::heFailed << Failed + "the answer's header section is longer than 64 KiB";
    QTest::newRow("status line for ever") << TServerScript{TServerStep::Read(), TServerStep::Endless(QByteArray(4096, 'H'))}
                                          << TWhoIsHop::heFailed << Failed + "the answer's header section is longer than 64 KiB";
    // The digits are valid hexadecimal but no line end follows, so the size line needs a bound of
    // its own.
    QTest::newRow("chunk size line for ever") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok + "Transfer-Encoding: chunked\r\n\r\n"),
                                                               TServerStep::Endless("fff")}
                                              << TWhoIsHop::heFailed << Failed + "the server's answer has a malformed chunk";
    // Hexadecimal 1000 is 4,096 bytes, so each chunk is well formed and 256 of them fill the 1 MiB
    // set by the test. The body limit counts across chunks and gives a cut reply, not a failure.
    QTest::newRow("chunks for ever") << TServerScript{TServerStep::Read(), TServerStep::Write(Ok + "Transfer-Encoding: chunked\r\n\r\n"),
                                                      TServerStep::Endless("1000\r\n" + QByteArray(4096, 'x') + "\r\n")}
                                     << TWhoIsHop::heCut << "the reply of 127.0.0.1 was cut at 1 MiB";
    QTest::newRow("not HTTP") << TServerScript{TServerStep::Read(), TServerStep::Write("SSH-2.0-x\r\n\r\n"), TServerStep::Silence()}
                              << TWhoIsHop::heFailed << Failed + "the server's answer is not HTTP";
}

// Each row runs its script on a server of its own over plain HTTP, so the bytes in the table are
// what the client reads, with no TLS in between.
void TestRdapClient::answerReadWithEveryPartBounded()
{
    QFETCH(TServerScript, script);
    QFETCH(TWhoIsHop::TEnd, end);
    QFETCH(QString, outcome);
    TLoopbackServer Server(script);
    TRdapClient Client;
    Client.SetAllowLoopbackHttp(true);
    // Smaller than the default of 4 MiB, which shows that the limit can be set and that the
    // message names the one in force.
    Client.SetMaxBodySize(1024 * 1024);
    TCancelToken Stop;
    const QUrl Url(QStringLiteral("http://127.0.0.1:%1/domain/example.com").arg(Server.Port()));
    const TWhoIsHop Hop = Client.Fetch(Url, Stop, TClock::now() + std::chrono::seconds(10));
    QCOMPARE(Hop.End, end);
    // A finished answer is judged by a line of the rendered text. In every other row the outcome
    // is the error, also for the cut reply.
    if (end == TWhoIsHop::heDone)
        QVERIFY2(QString::fromUtf8(Hop.Reply).split(u'\n').contains(outcome), Hop.Reply.constData());
    else
        QCOMPARE(Hop.Error, outcome);
    // Pins down the start of the request: the path alone in the request line, version 1.1, and
    // Host as the first header.
    QVERIFY(Server.Received(0).startsWith("GET /domain/example.com HTTP/1.1\r\nHost: 127.0.0.1:"));
}

// The transport comes from the program's module; a missing module or one
// built for another interface gives no transport and says why.
void TestRdapClient::transportModule()
{
    QString Error;
    QVERIFY2(TRdapTransport::Create(&Error), qPrintable(Error));
    // Success must leave the error text empty, because the same variable takes the next two
    // messages.
    QVERIFY(Error.isEmpty());

    // The directory does not exist, so loading must fail, and the message must name the path that
    // was tried.
    const QString Missing = QDir::temp().filePath(QStringLiteral("no-such-dir/quillon-rdap.so"));
    QVERIFY(!TRdapTransport::CreateFrom(Missing, &Error));
    QVERIFY2(Error.startsWith(QLatin1String("RDAP is not available: ")) && Error.contains(Missing), qPrintable(Error));

    // The path comes from the build as a macro and belongs to a module that loads but declares
    // another interface. It needs its own message, as the file is there.
    QVERIFY(!TRdapTransport::CreateFrom(QStringLiteral(QUILLON_FOREIGN_RDAP_MODULE), &Error));
    QCOMPARE(Error, QStringLiteral("RDAP is not available: %1 belongs to another version of Quillon")
                        .arg(QStringLiteral(QUILLON_FOREIGN_RDAP_MODULE)));
}

// Stop from another thread while the request waits for a silent server: the
// worker's local event loop wakes on the token and returns at once.
void TestRdapClient::stopEndsRequest()
{
    TCancelToken Stop;
    // Written by the worker and read here only after Worker->wait has returned, which is what
    // makes the plain variable usable from both threads.
    TWhoIsHop Hop;
    std::atomic<bool> Done{false};
    // Counted beforehand so that the wait below looks for one more request, whatever came earlier
    // on this path.
    const int Before = FServer->Requests().count(QStringLiteral("GET /domain/silent.com"));
    std::unique_ptr<QThread> Worker(QThread::create([&] {
        // The client is made inside the worker, so what it creates belongs to the thread that runs
        // the request.
        TRdapClient Client;
        Client.SetExtraCaCertificates(TRdapServer::TestCa());
        Hop = Client.Fetch(FServer->Url(QStringLiteral("/domain/silent.com")), Stop, NoDeadline);
        Done = true;
    }));
    Worker->start();
    // Cancels only once the server has the request. An earlier stop could end the fetch before it
    // started to wait, and the waking would not be tested.
    QTRY_COMPARE_WITH_TIMEOUT(FServer->Requests().count(QStringLiteral("GET /domain/silent.com")), Before + 1, 10000);
    QElapsedTimer Timer;
    Timer.start();
    Stop.Cancel();
    QTRY_VERIFY_WITH_TIMEOUT(Done, 2000); // a generous bound; the benchmark times it
    // Done is set just before the thread function returns, so the thread may still be running; the
    // hop is read after it has ended.
    QVERIFY(Worker->wait(2000));
    QCOMPARE(Hop.End, TWhoIsHop::heStopped);
    QCOMPARE(Hop.Error, QStringLiteral("the query was stopped"));
    qInfo("stopped after %lld ms", Timer.elapsed());
}

// The same silent route ended by time: a deadline of 300 ms must give heDeadline and not the end
// used for a stop.
void TestRdapClient::deadlineEndsRequest()
{
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const TWhoIsHop Hop = Client.Fetch(FServer->Url(QStringLiteral("/domain/silent.com")), Stop,
                                       TClock::now() + std::chrono::milliseconds(300));
    QCOMPARE(Hop.End, TWhoIsHop::heDeadline);
    QCOMPARE(Hop.Error, QStringLiteral("127.0.0.1 did not finish in time"));

    // The deadline has already passed at the call. The path has a good answer, so only the check
    // of the time can give this end.
    const TWhoIsHop Late = Client.Fetch(FServer->Url(QStringLiteral("/domain/example.com")), Stop, TClock::now());
    QCOMPARE(Late.End, TWhoIsHop::heDeadline);
}

// Each row gives a service base, the object as typed, and the full URL, which must be lower case,
// in ASCII form and without a trailing dot for domains.
void TestRdapClient::questionUrls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("url");

    QTest::newRow("domain") << "domain" << "https://rdap.verisign.com/com/v1/" << "Example.COM"
                            << "https://rdap.verisign.com/com/v1/domain/example.com";
    QTest::newRow("trailing dot") << "domain" << "https://rdap.denic.de/" << "example.de."
                                  << "https://rdap.denic.de/domain/example.de";
    QTest::newRow("IDN in ACE form") << "domain" << "https://rdap.denic.de/" << "Bücher.de"
                                     << "https://rdap.denic.de/domain/xn--bcher-kva.de";
    // The missing slash is added. Resolving "domain/a.example" against the base as it stands would
    // replace its last part, rdap.
    QTest::newRow("base without slash") << "domain" << "https://rdap.example/rdap" << "a.example"
                                        << "https://rdap.example/rdap/domain/a.example";
    QTest::newRow("IPv4") << "ip" << "https://rdap.arin.net/registry/" << "192.0.2.1"
                          << "https://rdap.arin.net/registry/ip/192.0.2.1";
    // The colons stay as they are and are not percent-encoded.
    QTest::newRow("IPv6") << "ip" << "https://rdap.db.ripe.net/" << "2001:db8::1"
                          << "https://rdap.db.ripe.net/ip/2001:db8::1";
    // The slash before the prefix length stays a slash in the path and is not encoded as part of
    // one segment.
    QTest::newRow("CIDR") << "ip" << "https://rdap.apnic.net/" << "192.0.2.0/24"
                          << "https://rdap.apnic.net/ip/192.0.2.0/24";
    // The letters AS are dropped, so this form and the bare number of the next row lead to the
    // same kind of URL.
    QTest::newRow("AS number") << "autnum" << "https://rdap.lacnic.net/rdap/" << "AS64496"
                               << "https://rdap.lacnic.net/rdap/autnum/64496";
    QTest::newRow("bare number") << "autnum" << "https://rdap.afrinic.net/rdap/" << "64496"
                                 << "https://rdap.afrinic.net/rdap/autnum/64496";
}

void TestRdapClient::questionUrls()
{
    QFETCH(QString, kind);
    QFETCH(QString, base);
    QFETCH(QString, object);
    QFETCH(QString, url);
    // The three builders have the same parameters, so the kind column can pick one; anything but
    // "domain" and "ip" means an AS number.
    const QUrl Made = kind == QLatin1String("domain") ? TRdapBootstrap::DomainUrl(base, object)
                      : kind == QLatin1String("ip")   ? TRdapBootstrap::IpUrl(base, object)
                                                      : TRdapBootstrap::AutnumUrl(base, object);
    // Compared in fully encoded form, because the default form of toString can show some
    // characters decoded.
    QCOMPARE(Made.toString(QUrl::FullyEncoded), url);
}

void TestRdapClient::snapshot_data()
{
    QTest::addColumn<QString>("tld");
    QTest::addColumn<QStringList>("bases");

    QTest::newRow("com") << "com" << QStringList{"https://rdap.verisign.com/com/v1/"};
    QTest::newRow("upper case, dot") << ".COM." << QStringList{"https://rdap.verisign.com/com/v1/"};
    // The table holds ASCII forms, so the Cyrillic label must be converted before it is looked up.
    QTest::newRow("IDN") << "москва" << QStringList{"https://flexireg.net/xn--80adxhks/rdap/"};
    // First and last entry are read from the table itself, so these rows check the lookup at both
    // ends whatever the entries are. Several bases of one entry are separated by blanks.
    QTest::newRow("first") << QString::fromLatin1(RdapSnapshot[0].Tld)
                           << QString::fromLatin1(RdapSnapshot[0].Bases).split(' ');
    QTest::newRow("last") << QString::fromLatin1(RdapSnapshot[RdapSnapshotCount - 1].Tld)
                          << QString::fromLatin1(RdapSnapshot[RdapSnapshotCount - 1].Bases).split(' ');
    QTest::newRow("not a TLD") << "nosuchtld" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestRdapClient::snapshot()
{
    QFETCH(QString, tld);
    QFETCH(QStringList, bases);
    QCOMPARE(TRdapBootstrap::SnapshotBases(tld), bases);
    // A new table with another number of entries needs this number changed too, so a table that
    // was cut short does not pass unnoticed.
    QCOMPARE(RdapSnapshotCount, 1175);
    // Strictly ascending byte order, which also rules out a label listed twice.
    for (int I = 1; I < RdapSnapshotCount; ++I)
        QVERIFY(qstrcmp(RdapSnapshot[I - 1].Tld, RdapSnapshot[I].Tld) < 0);
}

void TestRdapClient::addressRegistries()
{
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.arin.net")), QStringLiteral("https://rdap.arin.net/registry/"));
    // Letter case and a trailing dot do not matter, so a host name can be passed as a whois reply
    // wrote it.
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("WHOIS.RIPE.NET.")), QStringLiteral("https://rdap.db.ripe.net/"));
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.apnic.net")), QStringLiteral("https://rdap.apnic.net/"));
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.lacnic.net")), QStringLiteral("https://rdap.lacnic.net/rdap/"));
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.afrinic.net")), QStringLiteral("https://rdap.afrinic.net/rdap/"));
    // The whois server of a domain registry has no address base; the empty text tells the caller
    // that there is none.
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.denic.de")), QString());
}

void TestRdapClient::preferredBase()
{
    // HTTPS wins although it is listed second.
    QCOMPARE(TRdapBootstrap::PreferredBase({"http://rdap.a.example/", "https://rdap.b.example/"}),
             QStringLiteral("https://rdap.b.example/"));
    QCOMPARE(TRdapBootstrap::PreferredBase(TRdapBootstrap::SnapshotBases(QStringLiteral("kg"))),
             QStringLiteral("https://rdap.cctld.kg/"));
    // A loopback base over HTTP is returned when there is nothing better. Whether it may be asked
    // is for the client to decide, through SetAllowLoopbackHttp.
    QCOMPARE(TRdapBootstrap::PreferredBase({"http://127.0.0.1:8080/"}), QStringLiteral("http://127.0.0.1:8080/"));
    QCOMPARE(TRdapBootstrap::PreferredBase({"ftp://rdap.example/"}), QString());
    QCOMPARE(TRdapBootstrap::PreferredBase({}), QString());
}

void TestRdapClient::registrarUrl_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QUrl>("url");

    const QUrl Registrar(QStringLiteral("https://rdap.registrar.example/domain/thin.test"));
    QTest::newRow("thin registry") << ThinRegistryAnswer(Registrar) << Registrar;
    // The relation is compared without regard to case, and the part of the type after the
    // semicolon is ignored.
    QTest::newRow("media type with parameters")
        << QByteArray(R"({"links":[{"rel":"RELATED","type":"application/rdap+json; charset=utf-8","href":"https://r.example/d"}]})")
        << QUrl(QStringLiteral("https://r.example/d"));
    QTest::newRow("only a web page") << QByteArray(R"({"links":[{"rel":"related","type":"text/html","href":"https://r.example/"}]})")
                                     << QUrl();
    QTest::newRow("only self") << QByteArray(R"({"links":[{"rel":"self","type":"application/rdap+json","href":"https://r.example/"}]})")
                               << QUrl();
    // The links are an object where an array belongs. Such an answer gives an empty URL, like one
    // that is not JSON at all in the next row.
    QTest::newRow("wrong types") << QByteArray(R"({"links":{"rel":"related"}})") << QUrl();
    QTest::newRow("not JSON") << QByteArray("\xff{") << QUrl();
}

void TestRdapClient::registrarUrl()
{
    QFETCH(QByteArray, json);
    QFETCH(QUrl, url);
    QCOMPARE(TRdapBootstrap::RegistrarUrl(json), url);
}

// A TLD the snapshot lacks sends one request for IANA's current file; later
// lookups, found or not, use what it brought.
void TestRdapClient::liveBootstrapFetchedOncePerRun()
{
    // One service entry holds a list of labels and a list of bases that serve each of them.
    FServer->Route(QStringLiteral("/dns.json"),
                   TRdapRoute::Json(R"({"version":"1.0","services":[[["zz","xn--zz-test"],["http://rdap.zz.example/","https://rdap.zz.example/"]]]})"));
    TRdapBootstrap::SetLiveUrl(FServer->Url(QStringLiteral("/dns.json")));
    // Drops what an earlier test brought and sets the counter back, so that the counts below start
    // from 0.
    TRdapBootstrap::ForgetLive();
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const QStringList Zz{"http://rdap.zz.example/", "https://rdap.zz.example/"};

    // The snapshot knows com, so the live file is not fetched, as the counter after it confirms.
    QCOMPARE(TRdapBootstrap::DomainBases(QStringLiteral("com"), Client, Stop, NoDeadline),
             TRdapBootstrap::SnapshotBases(QStringLiteral("com")));
    QCOMPARE(TRdapBootstrap::LiveFetches(), 0);
    QCOMPARE(TRdapBootstrap::DomainBases(QStringLiteral("ZZ"), Client, Stop, NoDeadline), Zz);
    // Not found in the file already held, and that must not cause another request.
    QCOMPARE(TRdapBootstrap::DomainBases(QStringLiteral("nosuchtld"), Client, Stop, NoDeadline), QStringList());
    QCOMPARE(TRdapBootstrap::DomainBases(QStringLiteral("zz."), Client, Stop, NoDeadline), Zz);
    QCOMPARE(TRdapBootstrap::LiveFetches(), 1);
    // The server's own count backs up the counter inside the bootstrap.
    QCOMPARE(FServer->Requests().count(QStringLiteral("GET /dns.json")), 1);

    TRdapBootstrap::ForgetLive();
    TRdapBootstrap::SetLiveUrl(FServer->Url(QStringLiteral("/missing.json")));
    QString Error;
    // When the file cannot be read the result is empty, as for an unknown TLD; only the error text
    // tells the two apart.
    QCOMPARE(TRdapBootstrap::DomainBases(QStringLiteral("zz"), Client, Stop, NoDeadline, &Error), QStringList());
    QCOMPARE(Error, QStringLiteral("IANA's RDAP bootstrap could not be read from %1: no record for missing.json at 127.0.0.1")
                        .arg(FServer->Url(QStringLiteral("/missing.json")).toString()));
    // A failed attempt is not counted as a fetch.
    QCOMPARE(TRdapBootstrap::LiveFetches(), 0);
}

void TestRdapClient::liveBootstrapFromTwoThreads()
{
    FServer->Route(QStringLiteral("/dns2.json"), TRdapRoute::Json(R"({"services":[[["yy"],["https://rdap.yy.example/"]]]})"));
    TRdapBootstrap::SetLiveUrl(FServer->Url(QStringLiteral("/dns2.json")));
    TRdapBootstrap::ForgetLive();
    // Each thread writes its own element and the test reads them after both joins, so the array
    // needs no lock.
    QStringList Found[2];
    auto Ask = [&](int I) {
        // Each thread has its own client and token; what they share is the state of the bootstrap.
        TRdapClient Client;
        Client.SetExtraCaCertificates(TRdapServer::TestCa());
        TCancelToken Stop;
        Found[I] = TRdapBootstrap::DomainBases(QStringLiteral("yy"), Client, Stop, NoDeadline);
    };
    // std::thread, whose join the thread sanitizer sees.
    std::thread A(Ask, 0), B(Ask, 1);
    A.join();
    B.join();
    QCOMPARE(Found[0], QStringList{"https://rdap.yy.example/"});
    QCOMPARE(Found[1], QStringList{"https://rdap.yy.example/"});
    // Both threads need the same missing TLD at about the same time. One request must serve both,
    // whichever comes first.
    QCOMPARE(TRdapBootstrap::LiveFetches(), 1);
    TRdapBootstrap::ForgetLive();
    // The address is kept for the whole process, so it goes back to IANA's here.
    TRdapBootstrap::SetLiveUrl(QUrl(QString::fromLatin1(TRdapBootstrap::IanaDnsUrl)));
}

// From a name to its hops: the TLD through IANA's (here loopback) bootstrap,
// the registry's answer, and the registrar's where the registry links to it.
void TestRdapClient::lookupDomain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("servers");
    // The ends are kept as plain integers, so that whole lists can be compared and printed on
    // failure.
    QTest::addColumn<QList<int>>("ends");
    QTest::addColumn<QString>("lastError");

    const QString Registry = FServer->Url(QStringLiteral("/registry/domain/")).toString();
    const QString Registrar = FServer->Url(QStringLiteral("/registrar/domain/thin.test")).toString();
    // The typed name has capitals and a trailing dot, yet both URLs must hold the plain lower-case
    // name.
    QTest::newRow("thin registry, then registrar")
        << "Thin.Test." << QStringList{Registry + "thin.test", Registrar} << QList<int>{TWhoIsHop::heDone, TWhoIsHop::heDone} << "";
    QTest::newRow("thick registry") << "example.test" << QStringList{Registry + "example.test"}
                                    << QList<int>{TWhoIsHop::heDone} << "";
    // No route exists for gone.test, so the server answers 404. The lookup ends with that one
    // failed hop, as there is no answer to take a registrar link from.
    QTest::newRow("registry has no record") << "gone.test" << QStringList{Registry + "gone.test"}
                                            << QList<int>{TWhoIsHop::heFailed} << "no record for gone.test at 127.0.0.1";
    // The registry answers and links to a registrar path without a route. The registry's hop stays
    // in the list, and the failure is added as a second one. The copy is needed because replace
    // changes the string in place.
    QTest::newRow("registrar fails") << "lame.test" << QStringList{Registry + "lame.test", QString(Registrar).replace("thin", "lame")}
                                     << QList<int>{TWhoIsHop::heDone, TWhoIsHop::heFailed}
                                     << "no record for lame.test at 127.0.0.1";
    // The hop names what it looked for, so that its header says which RDAP.
    QTest::newRow("no RDAP service") << "example.nosuchtld" << QStringList{"service for .nosuchtld"}
                                     << QList<int>{TWhoIsHop::heFailed} << "no service known for .nosuchtld";
}

void TestRdapClient::lookupDomain()
{
    QFETCH(QString, name);
    QFETCH(QStringList, servers);
    QFETCH(QList<int>, ends);
    QFETCH(QString, lastError);

    const QUrl Thin = FServer->Url(QStringLiteral("/registrar/domain/thin.test"));
    const QUrl Lame = FServer->Url(QStringLiteral("/registrar/domain/lame.test"));
    // The live file sends the TLD test to the registry path of this server. The lookup thus goes
    // through the bootstrap and is not handed a base.
    FServer->Route(QStringLiteral("/dns3.json"), TRdapRoute::Json(R"({"services":[[["test"],[")"
                                                                  + FServer->Url(QStringLiteral("/registry/")).toEncoded() + R"("]]]})"));
    FServer->Route(QStringLiteral("/registry/domain/thin.test"), TRdapRoute::Json(ThinRegistryAnswer(Thin)));
    FServer->Route(Thin.path(), TRdapRoute::Json(FDomain));
    FServer->Route(QStringLiteral("/registry/domain/example.test"),
                   TRdapRoute::Json(R"({"objectClassName":"domain","ldhName":"EXAMPLE.TEST"})"));
    FServer->Route(QStringLiteral("/registry/domain/lame.test"), TRdapRoute::Json(ThinRegistryAnswer(Lame)));
    // The new address takes effect only together with ForgetLive; otherwise the lookup could
    // answer from a file brought earlier.
    TRdapBootstrap::SetLiveUrl(FServer->Url(QStringLiteral("/dns3.json")));
    TRdapBootstrap::ForgetLive();

    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const QList<TWhoIsHop> Hops = TRdapLookup::Domain(TQueryText::Parse(name), Client, Stop, TClock::now() + std::chrono::seconds(20));
    QStringList Servers;
    QList<int> Ends;
    // Gathers servers and ends into lists, so that one comparison covers the number of hops, their
    // order and their results.
    for (const TWhoIsHop &Hop : Hops) {
        QCOMPARE(Hop.Protocol, QStringLiteral("RDAP"));
        Servers << Hop.Server;
        Ends << Hop.End;
    }
    QCOMPARE(Servers, servers);
    QCOMPARE(Ends, ends);
    // The list cannot be empty at this point: each row expects at least one server, and the
    // comparison of Servers would have returned already.
    QCOMPARE(Hops.last().Error, lastError);
    TRdapBootstrap::ForgetLive();
    TRdapBootstrap::SetLiveUrl(QUrl(QString::fromLatin1(TRdapBootstrap::IanaDnsUrl)));
}

// The registrar's link is checked against what its name resolves to, and
// the request goes to the address checked, whatever a later lookup says.
void TestRdapClient::registrarAskedWhereChecked_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("error");
    // Stands twice in each row, once for the bootstrap file and once for the question about the
    // domain, which both go to the registry's host.
    const QString Registry = QStringLiteral("rdap.registry.example at 192.0.2.1");
    QTest::newRow("public, then loopback") << QStringList{"192.0.2.7", "127.0.0.1"}
                                           << QStringList{Registry, Registry, "rdap.registrar.example at 192.0.2.7"}
                                           << int(TWhoIsHop::heDone) << "";
    // The address is refused before a request is made, so only the registry's two requests appear,
    // and the end differs from that of a failed request.
    QTest::newRow("loopback at once") << QStringList{"127.0.0.1"} << QStringList{Registry, Registry}
                                      << int(TWhoIsHop::heRefused)
                                      << "rdap.registrar.example resolves to 127.0.0.1, which is not a public address";
    // A lookup that fails is not made again: the next answer could be anything.
    QTest::newRow("no answer, then loopback")
        << QStringList{"", "127.0.0.1"} << QStringList{Registry, Registry} << int(TWhoIsHop::heFailed)
        << "the RDAP request to rdap.registrar.example failed: the name rdap.registrar.example could not be resolved: "
           + QString::fromLocal8Bit(::gai_strerror(EAI_NONAME));
}

void TestRdapClient::registrarAskedWhereChecked()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, sent);
    QFETCH(int, end);
    QFETCH(QString, error);
    {
        // The counter must start at 0 for each row, as it also selects the next answer.
        const std::lock_guard<std::mutex> lock(ChangingDns::Mutex);
        ChangingDns::Answers = answers;
        ChangingDns::Lookups = 0;
    }
    // Replaces name lookups for the whole process until it is set back to nullptr after the call.
    TResolver::SetLookupFunction(&ChangingDns::Lookup);
    TRdapBootstrap::SetLiveUrl(QUrl(QStringLiteral("https://rdap.registry.example/dns.json")));
    TRdapBootstrap::ForgetLive();
    const QUrl Registrar(QStringLiteral("https://rdap.registrar.example/domain/thin.test"));
    auto Sent = std::make_shared<QStringList>();
    TRdapClient Client;
    // The transport answers both registry paths itself. The registrar's URL has the same path as
    // the registry's question, so it gets the same answer, and only the noted host and address
    // tell the two apart.
    Client.SetTransport(std::make_unique<TRecordingTransport>(
        QMap<QString, QByteArray>{
            {"/dns.json", R"({"services":[[["test"],["https://rdap.registry.example/"]]]})"},
            {"/domain/thin.test", ThinRegistryAnswer(Registrar)},
        },
        Sent));
    TCancelToken Stop;
    const QList<TWhoIsHop> Hops =
        TRdapLookup::Domain(TQueryText::Parse("thin.test"), Client, Stop, TClock::now() + std::chrono::seconds(20));
    // Put back before the checks, because a failing QCOMPARE returns at once and would leave the
    // changed lookup to the tests that follow.
    TResolver::SetLookupFunction(nullptr);
    TRdapBootstrap::ForgetLive();
    TRdapBootstrap::SetLiveUrl(QUrl(QString::fromLatin1(TRdapBootstrap::IanaDnsUrl)));

    QCOMPARE(*Sent, sent);
    // A refused or unresolved registrar still gives a hop of its own, so the reason reaches the
    // user beside the registry's answer.
    QCOMPARE(Hops.size(), 2);
    QCOMPARE(Hops[1].Server, Registrar.toString());
    QCOMPARE(int(Hops[1].End), end);
    QCOMPARE(Hops[1].Error, error);
    const std::lock_guard<std::mutex> lock(ChangingDns::Mutex);
    // One lookup serves both the check and the request. A second would show here even if it
    // happened to give the same address.
    QCOMPARE(ChangingDns::Lookups, 1);
}

// A request to a pinned address still verifies the certificate against the
// URL's host name; the test certificate names 127.0.0.1 and localhost, so a
// check against the address would pass where it must not.
void TestRdapClient::pinnedAddressVerifiedByName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("end");
    QTest::newRow("name in the certificate") << "localhost" << int(TWhoIsHop::heDone);
    // The connection reaches the same server as in the first row, so only the check of the name
    // can make the request fail.
    QTest::newRow("name not in it") << "rdap.elsewhere.example" << int(TWhoIsHop::heFailed);
}

void TestRdapClient::pinnedAddressVerifiedByName()
{
    QFETCH(QString, host);
    QFETCH(int, end);
    // A finished lookup result made by hand, so no name is resolved; the second host could not be
    // found anyway.
    TResolver::TResult Loopback;
    Loopback.End = TResolver::TResult::reDone;
    Loopback.Addresses = QStringList{"127.0.0.1"};
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    // Pinned in capitals while QUrl holds the host in lower case, so the pin must be found without
    // regard to case.
    Client.Pin(host.toUpper(), Loopback);
    TCancelToken Stop;
    QUrl Url = FServer->Url(QStringLiteral("/domain/example.com"));
    // Only the host changes; port and path still lead to the test server.
    Url.setHost(host);
    const TWhoIsHop Hop = Client.Fetch(Url, Stop, TClock::now() + std::chrono::seconds(20));
    QCOMPARE(int(Hop.End), end);
    // The message must name the URL's host and not the pinned address, since the certificate was
    // checked against that name.
    if (end == TWhoIsHop::heFailed)
        QVERIFY2(Hop.Error.startsWith(QStringLiteral("TLS failure with ") + host), qPrintable(Hop.Error));
}

void TestRdapClient::lookupAddress_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("whoisHost");
    QTest::addColumn<QString>("path");

    QTest::newRow("IPv4") << "192.0.2.1" << "whois.arin.net" << "/arin/ip/192.0.2.1";
    QTest::newRow("IPv6") << "2001:db8::1" << "whois.arin.net" << "/arin/ip/2001:db8::1";
    QTest::newRow("AS number") << "as64496" << "whois.arin.net" << "/arin/autnum/64496";
    // An empty path marks the row for which no service is known and no request is made.
    QTest::newRow("not an address registry") << "192.0.2.1" << "whois.example" << "";
}

// Goes from the name of a whois server to the RDAP service of the same registry, and asks it about
// an address or AS number.
void TestRdapClient::lookupAddress()
{
    QFETCH(QString, query);
    QFETCH(QString, whoisHost);
    QFETCH(QString, path);

    FServer->Route(QStringLiteral("/arin/ip/192.0.2.1"), TRdapRoute::Json(FDomain));
    FServer->Route(QStringLiteral("/arin/ip/2001:db8::1"), TRdapRoute::Json(FDomain));
    FServer->Route(QStringLiteral("/arin/autnum/64496"), TRdapRoute::Json(FDomain));
    // Sends questions for this registry to the test server. The bases belong to the whole process,
    // so the change lasts until it is undone.
    TRdapBootstrap::SetAddressBase(QStringLiteral("whois.arin.net"), FServer->Url(QStringLiteral("/arin/")).toString());
    TRdapClient Client;
    Client.SetExtraCaCertificates(TRdapServer::TestCa());
    TCancelToken Stop;
    const TWhoIsHop Hop = TRdapLookup::Address(TQueryText::Parse(query), whoisHost, Client, Stop, NoDeadline);
    // An empty base brings back the built-in one, as the next line confirms. This stands before
    // the checks on the hop, so their failure cannot leave the changed base behind.
    TRdapBootstrap::SetAddressBase(QStringLiteral("whois.arin.net"), {});
    QCOMPARE(TRdapBootstrap::AddressBase(QStringLiteral("whois.arin.net")), QStringLiteral("https://rdap.arin.net/registry/"));
    if (path.isEmpty()) {
        QCOMPARE(Hop.End, TWhoIsHop::heFailed);
        QCOMPARE(Hop.Error, QStringLiteral("no service known for whois.example"));
        // With no URL to name, Server says what was looked for, just as in the domain lookup for
        // an unknown TLD.
        QCOMPARE(Hop.Server, QStringLiteral("service for whois.example"));
        return;
    }
    QCOMPARE(Hop.End, TWhoIsHop::heDone);
    QCOMPARE(Hop.Server, FServer->Url(path).toString());
}

// A QCoreApplication is enough for the event loops and timers used here; no display is needed.
QTEST_GUILESS_MAIN(TestRdapClient)
#include "tst_rdapclient.moc"
