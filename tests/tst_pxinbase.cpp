/*
 * Runs the blocking whois-style client TPXInetBase and its TClientSocket against scripted loopback
 * servers and checks what a caller sees: reply bytes, texts, exceptions, and the order of hooks
 * and events. A test usually builds a server from a script, points a TRecordingClient at it, calls
 * Execute and then compares the client's log, reply and state flags with the expected values. The
 * data functions fill the rows that the test of the same name fetches. Failures before the
 * connection exists come out as exceptions, while those after it become a reply text, and most of
 * the tests turn on that split.
 */
#include "components/PXInBase.h"
#include "loopbackserver.h"
#include "testsupport.h"

#include <QtTest>

#include <cerrno>
#include <thread>

// QTest::addColumn and QFETCH carry column values through QVariant, so the script type must be a
// known metatype before a row can hold one.
Q_DECLARE_METATYPE(TServerScript)

using testsupport::ExceptionMessage;

namespace {

// In milliseconds. The connect time-out row spells this value out in its expected message as
// "within 200 ms", so the two must change together.
constexpr int ShortTimeout = 200;

// Every byte value, CR, LF and NUL included, at places that move with the size.
QByteArray Pattern(int size)
{
    // The bytes start out undefined, which is fine only because the loop writes each index.
    QByteArray bytes(size, Qt::Uninitialized);
    // 7 is odd, so it shares no factor with 256 and any 256 bytes in a row hold each value once.
    // The first bytes are 3, 10, 17; LF falls at index 1, CR at 38 and NUL at 219, since 219 * 7 +
    // 3 = 1536 = 6 * 256.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) % 256);
    return bytes;
}

// Records the hooks and the events in the order they come.
class TRecordingClient : public TPXInetBase
{
public:
    explicit TRecordingClient(QObject *owner = nullptr)
        : TPXInetBase(owner)
    {
        // Builds one handler per event name. The name is kept as a bare pointer, which holds
        // because the callers pass string literals.
        auto note = [this](const char *name) {
            return [this, name](QObject *sender, TClientSocket *socket) {
                // Once false it stays false, so a single check at the end of a test covers all the
                // noted events. The sender has to be the inner socket, not the client that owns
                // it.
                SendersRight = SendersRight && sender == Socket() && socket == Socket();
                Log << QString::fromLatin1(name);
            };
        };
        OnLookup = note("OnLookup");
        OnConnecting = note("OnConnecting");
        OnConnect = note("OnConnect");
        OnDisconnect = note("OnDisconnect");
        // The code comes by reference: setting it to 0 tells the client to treat the error as
        // handled. It is copied to ErrorCode first, so a test can still see the real value after
        // suppression.
        OnError = [this](QObject *, TClientSocket *, TErrorEvent kind, int &code) {
            Log << QStringLiteral("OnError");
            ErrorKind = kind;
            ErrorCode = code;
            if (SuppressErrors)
                code = 0;
        };
        // Keeps a hanging exchange from holding up the run for the default 30 seconds; tests that
        // need another limit set it afterwards.
        SetTimeout(2000);
    }

    QStringList Log;
    bool SendersRight = true;
    QByteArray Request = QByteArrayLiteral("example.com\r\n");
    // Runs inside GetRequest, when a blocking client is already connected but has sent nothing.
    // Tests use it to throw or to close the socket at exactly that point.
    std::function<void()> DuringGetRequest;
    bool SuppressErrors = false;
    TErrorEvent ErrorKind = eeGeneral;
    int ErrorCode = 0;
    // The reply as it was before AfterExecute added its mark, so tests can compare raw bytes
    // without the trailing "!".
    QByteArray ReplySeen;

    // Must come before the client connects, because address and port changes are refused on an
    // active socket.
    void ExpectServer(const TLoopbackServer &server)
    {
        SetAddress(server.AddressText());
        SetPort(server.Port());
    }

protected:
    void BeforeExecute() override { Log << QStringLiteral("BeforeExecute"); }

    QByteArray GetRequest() override
    {
        Log << QStringLiteral("GetRequest");
        if (DuringGetRequest)
            DuringGetRequest();
        return Request;
    }

    // The copy is taken before the "!" is added. A result that ends in "!" therefore proves that
    // Execute returns what this hook left, and the fixed failure texts carry the mark too.
    void AfterExecute(QByteArray &Reply) override
    {
        Log << QStringLiteral("AfterExecute");
        ReplySeen = Reply;
        Reply += "!";
    }
};


} // namespace

// Qt Test calls the private slots by name and runs a test once per row of its _data partner. A
// failed QCOMPARE or QVERIFY returns from the current function only, so cleanup has to hold on
// early exits.
class tst_pxinbase : public QObject
{
    Q_OBJECT

private slots:
    void isIPAddress_data();
    void isIPAddress();
    void hostAddressRule_data();
    void hostAddressRule();
    void constructionDefaults();

    void executeReturnsEveryByte_data();
    void executeReturnsEveryByte();
    void executeFailsAfterConnect_data();
    void executeFailsAfterConnect();
    void connectFailureReachesCaller_data();
    void connectFailureReachesCaller();
    void hooksAndEventsInOrder();
    void hostNameOverIPv6();
    void missingServerRaisesBeforeConnecting();
    void emptyRequestSendsNothing();
    void suppressedReceiveErrorEndsReply();
    void unsentRequestGivesNoAnswer();
    void keepConnectionReusesConnection();
    void settingsRefusedWhileConnected();
    void socketWithoutAddress();
    void nonBlockingModeNeedsEventLoop();
    void replyKeptUpToMaxReplySize_data();
    void replyKeptUpToMaxReplySize();
    void deadlineBoundsExecute_data();
    void deadlineBoundsExecute();
    void stopTokenEndsExecute_data();
    void stopTokenEndsExecute();
};

// The accepted rows show that a piece is read as an integer, not as plain decimal digits: leading
// blanks, signs and $ hex pass, so $C0.$a8.$0.$1 counts as 192.168.0.1. Text after the fourth
// piece rejects the address in some forms, such as "5", "0" or one final dot, and is tolerated in
// others, such as "x" or "-1".
void tst_pxinbase::isIPAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");

    QTest::newRow("192.168.0.1") << "192.168.0.1" << true;
    QTest::newRow("10.0.0.1") << "10.0.0.1" << true;
    QTest::newRow("0.0.0.0") << "0.0.0.0" << true;
    QTest::newRow("255.255.255.255") << "255.255.255.255" << true;
    QTest::newRow("leading blank") << " 10.0.0.1" << true;
    QTest::newRow("blanks before each piece") << "  1. 2.  3. 4" << true;
    QTest::newRow("plus signs") << "+1.+2.+3.+4" << true;
    QTest::newRow("hex pieces") << "$C0.$a8.$0.$1" << true;
    QTest::newRow("fifth piece no integer") << "1.2.3.4.x" << true;
    QTest::newRow("two final dots") << "1.2.3.4.." << true;
    QTest::newRow("fifth piece -1") << "1.2.3.4.-1" << true;
    QTest::newRow("fifth piece overflows") << "1.2.3.4.99999999999" << true;
    QTest::newRow("sixth piece ignored") << "1.2.3.4.x.5" << true;
    QTest::newRow("minus zero") << "-0.0.0.0" << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("three pieces") << "1.2.3" << false;
    QTest::newRow("five pieces") << "1.2.3.4.5" << false;
    QTest::newRow("fifth piece zero") << "1.2.3.4.0" << false;
    QTest::newRow("final dot") << "1.2.3.4." << false;
    QTest::newRow("256 first") << "256.0.0.1" << false;
    QTest::newRow("256 last") << "1.2.3.256" << false;
    QTest::newRow("negative piece") << "1.-2.3.4" << false;
    QTest::newRow("trailing blank") << "10.0.0.1 " << false;
    QTest::newRow("blank inside piece") << "10.0.0.1 2" << false;
    QTest::newRow("empty piece") << "1..3.4" << false;
    QTest::newRow("hex piece too big") << "$100.0.0.1" << false;
    QTest::newRow("dollar alone") << "$.0.0.1" << false;
    QTest::newRow("sign alone") << "+.0.0.1" << false;
    // 4294967297 cut to 32 bits is 1, which would pass the range check; the row demands that
    // overflow is noticed instead.
    QTest::newRow("overflow 2^32+1 would wrap to 1") << "4294967297.0.0.1" << false;
    QTest::newRow("host name") << "whois.example.net" << false;
    QTest::newRow("ipv6 loopback") << "::1" << false;
    QTest::newRow("non-ascii digits") << QString::fromUtf8("\u0661.2.3.4") << false;
}

void tst_pxinbase::isIPAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsIPAddress(text), numeric);
}

// Either setter sorts its value by IsIPAddress: numeric text lands in Address, other text in Host,
// and the other field is emptied. Blanks are kept as typed, and an empty value clears both.
void tst_pxinbase::hostAddressRule_data()
{
    QTest::addColumn<bool>("viaHost");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("address");

    QTest::newRow("address via Host") << true << "10.0.0.1" << "" << "10.0.0.1";
    QTest::newRow("address with blank via Host") << true << " 10.0.0.1" << "" << " 10.0.0.1";
    QTest::newRow("final dot via Host") << true << "1.2.3.4." << "1.2.3.4." << "";
    QTest::newRow("three pieces via Host") << true << "1.2.3" << "1.2.3" << "";
    QTest::newRow("fifth piece text via Host") << true << "1.2.3.4.x" << "" << "1.2.3.4.x";
    QTest::newRow("name via Address") << false << "server1" << "server1" << "";
    QTest::newRow("address via Address") << false << "127.0.0.1" << "" << "127.0.0.1";
    QTest::newRow("empty via Host") << true << "" << "" << "";
    QTest::newRow("empty via Address") << false << "" << "" << "";
}

void tst_pxinbase::hostAddressRule()
{
    QFETCH(bool, viaHost);
    QFETCH(QString, value);
    QFETCH(QString, host);
    QFETCH(QString, address);

    // The two starting values leave the old server once in Host and once in Address, so a setter
    // that forgot to clear the other field would fail on one of them.
    for (const QString &before : {QStringLiteral("old.example"), QStringLiteral("192.0.2.7")}) {
        TPXInetBase client;
        client.SetHost(before);
        if (viaHost)
            client.SetHost(value);
        else
            client.SetAddress(value);
        QCOMPARE(client.Host(), host);
        QCOMPARE(client.Address(), address);
    }
}

void tst_pxinbase::constructionDefaults()
{
    QObject owner;
    // The owner on the stack deletes the client as its child, also when a comparison fails and the
    // test returns early.
    auto *client = new TPXInetBase(&owner);
    QCOMPARE(client->parent(), &owner);
    QCOMPARE(client->Socket()->parent(), client);
    QCOMPARE(client->ClientType(), ctBlocking);
    QCOMPARE(client->KeepConnection(), false);
    QCOMPARE(client->Port(), 0);
    QCOMPARE(client->Host(), QString());
    QCOMPARE(client->Address(), QString());
    QCOMPARE(client->About(), QString());
    QCOMPARE(client->Connected(), false);
    QCOMPARE(client->Timeout(), 30000);
    QCOMPARE(client->Socket()->Timeout(), 30000);
    QCOMPARE(client->Deadline(), 60000);
    QCOMPARE(client->MaxReplySize(), 4 << 20);
    QCOMPARE(client->StopToken(), nullptr);
    QCOMPARE(client->DeadlineReached(), false);
    QCOMPARE(client->ReplyCut(), false);
    QCOMPARE(client->Stopped(), false);

    // Thirteen characters go in and the first ten stay: About is cut to length, not refused.
    client->SetAbout(QStringLiteral("0123456789ABC"));
    QCOMPARE(client->About(), QStringLiteral("0123456789"));
    // The time limit has to reach the inner socket as well, since the waiting is done there.
    client->SetTimeout(250);
    QCOMPARE(client->Socket()->Timeout(), 250);
}

void tst_pxinbase::executeReturnsEveryByte_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("pieces");

    // The sizes lie on both sides of 129 and at twice 129, to catch a byte lost or doubled where
    // one read ends and the next begins.
    for (int size : {0, 1, 128, 129, 130, 258}) {
        const QByteArray reply = Pattern(size);
        QTest::addRow("%d bytes whole", size) << reply << QList<int>();
        QTest::addRow("%d bytes byte by byte", size) << reply << QList<int>{1};
        QTest::addRow("%d bytes in 7/129/3", size) << reply << QList<int>{7, 129, 3};
    }
    QTest::newRow("1 MiB whole") << Pattern(1 << 20) << QList<int>();
    QTest::newRow("1 MiB in 4093/65537/1") << Pattern(1 << 20) << QList<int>{4093, 65537, 1};
    // The literal macro takes its length from the array, so the NULs inside survive. The plain
    // constructor in the next row would stop at the first NUL, hence its explicit length of 7.
    QTest::newRow("lines with CR LF and NUL")
        << QByteArrayLiteral("line one\r\n\0\0after nul\r\nlast\n\r\0") << QList<int>{3};
    QTest::newRow("NUL first in a chunk") << QByteArray("\0abcdef", 7) << QList<int>();
}

void tst_pxinbase::executeReturnsEveryByte()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, pieces);

    TLoopbackServer server(ReplyScript(reply, pieces));
    QVERIFY(server.IsListening());
    TRecordingClient client;
    client.ExpectServer(server);

    const QByteArray result = client.Execute();

    // Sizes are compared first, so a short or long reply shows up as two numbers before any
    // contents are compared.
    QCOMPARE(client.ReplySeen.size(), reply.size());
    QCOMPARE(client.ReplySeen, reply);
    QCOMPARE(result, reply + "!"); // what AfterExecute leaves is returned
    QCOMPARE(client.Connected(), false);
    QCOMPARE(server.Connections(), 1);
    // Execute's return speaks for the client's side only, so the test waits until the server has
    // recorded the whole request before reading it.
    QVERIFY(server.WaitForReceived(0, int(client.Request.size())));
    QCOMPARE(server.Received(0), client.Request);
}

void tst_pxinbase::executeFailsAfterConnect_data()
{
    QTest::addColumn<TServerScript>("script");
    QTest::addColumn<bool>("throwInGetRequest");
    QTest::addColumn<QStringList>("log");

    // A failed receive closes the connection before AfterExecute runs, so the hook sees a client
    // that is already disconnected.
    const QStringList failedReceive{"BeforeExecute", "OnLookup", "OnConnecting", "OnConnect", "GetRequest",
                                    "OnError", "OnDisconnect", "AfterExecute"};
    QTest::newRow("reset in the middle of the reply")
        << TServerScript{TServerStep::Read(), TServerStep::Write(Pattern(300)), TServerStep::Wait(20),
                         TServerStep::Abort()}
        << false << failedReceive;
    QTest::newRow("silence until the time limit")
        << TServerScript{TServerStep::Read(), TServerStep::Write("partial"), TServerStep::Silence()} << false
        << failedReceive;
    // An exception while building the request raises no OnError and no OnDisconnect, yet
    // AfterExecute still runs with the failure text.
    QTest::newRow("request cannot be built")
        << ReplyScript("never read") << true
        << QStringList{"BeforeExecute", "OnLookup", "OnConnecting", "OnConnect", "GetRequest", "AfterExecute"};
}

void tst_pxinbase::executeFailsAfterConnect()
{
    QFETCH(TServerScript, script);
    QFETCH(bool, throwInGetRequest);
    QFETCH(QStringList, log);

    TLoopbackServer server(script);
    TRecordingClient client;
    client.ExpectServer(server);
    client.SetTimeout(ShortTimeout);
    if (throwInGetRequest)
        client.DuringGetRequest = [] { throw Exception(QStringLiteral("no request")); };

    // The "!" comes from the hook, so the text itself is "No connection". It replaces whatever had
    // arrived: the 300 bytes or "partial" of the rows are dropped.
    QCOMPARE(client.Execute(), QByteArray("No connection!"));
    QCOMPARE(client.ReplySeen, TPXInetBase::NoConnectionText);
    QCOMPARE(client.Log, log);
    if (log.contains("OnError")) {
        QCOMPARE(client.ErrorKind, eeReceive);
        // A reset gives ECONNRESET and silence past ShortTimeout gives ETIMEDOUT; both rows share
        // this check.
        QVERIFY2(client.ErrorCode == ECONNRESET || client.ErrorCode == ETIMEDOUT,
                 qPrintable(QString::number(client.ErrorCode)));
        QCOMPARE(client.Connected(), false);
        QCOMPARE(client.Socket()->Active(), false);
    } else {
        // The exception path does not disconnect: the connection stays open.
        QCOMPARE(client.Connected(), true);
    }
}

void tst_pxinbase::connectFailureReachesCaller_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("log");

    // Static, because the rows store only port numbers and run after this function has returned.
    // As locals these objects would be gone by then, and their ports free for others to use.
    static TRefusedPort refused;
    static TFullBacklogListener backlogged;

    QTest::newRow("refused port")
        << "127.0.0.1" << refused.Port() << "Socket error: Connection refused (111), on API 'connect'"
        << QStringList{"BeforeExecute", "OnLookup", "OnConnecting", "OnDisconnect"};
    // Names under .invalid are reserved never to resolve. The lookup fails before there is an
    // address to connect to, so OnConnecting is missing from the log.
    QTest::newRow("name does not resolve") << "nonexistent.invalid" << 43 << "on API 'getaddrinfo'"
                                           << QStringList{"BeforeExecute", "OnLookup", "OnDisconnect"};
    if (backlogged.IsReady())
        QTest::newRow("connect runs out of time")
            << "127.0.0.1" << backlogged.Port()
            << QStringLiteral("Socket error: Connection timed out (110), on API 'connect': 127.0.0.1 port %1 did not "
                              "answer within 200 ms")
                   .arg(backlogged.Port())
            << QStringList{"BeforeExecute", "OnLookup", "OnConnecting", "OnDisconnect"};
    else
        qWarning("this system answers every loopback connect; the connect time-out row is left out");
}

// Here Execute throws instead of returning a text, and neither GetRequest nor AfterExecute runs.
// OnDisconnect still comes, though OnConnect never did.
void tst_pxinbase::connectFailureReachesCaller()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, message);
    QFETCH(QStringList, log);

    TRecordingClient client;
    client.SetHost(host);
    client.SetPort(port);
    client.SetTimeout(ShortTimeout);

    bool raised = false;
    try {
        client.Execute();
    } catch (const ESocketError &e) {
        raised = true;
        // Only the start and the end are compared, because the resolver's own wording in the
        // middle differs between systems.
        QVERIFY2(e.Message().endsWith(message) && e.Message().startsWith("Socket error: "),
                 qPrintable(e.Message()));
    }
    // Without this flag, an Execute that returned normally would skip the catch block and its
    // message check unnoticed.
    QVERIFY(raised);
    QCOMPARE(client.Log, log);
    QCOMPARE(client.Connected(), false);
    QCOMPARE(client.Socket()->Active(), false);
}

void tst_pxinbase::hooksAndEventsInOrder()
{
    TLoopbackServer server(ReplyScript("reply"));
    TRecordingClient client;
    client.ExpectServer(server);

    QCOMPARE(client.Execute(), QByteArray("reply!"));
    QCOMPARE(client.Log, (QStringList{"BeforeExecute", "OnLookup", "OnConnecting", "OnConnect", "GetRequest",
                                      "OnDisconnect", "AfterExecute"}));
    // By now the log is known to hold all four noted events, so the flag covers each of them.
    QVERIFY(client.SendersRight);
}

void tst_pxinbase::hostNameOverIPv6()
{
    TLoopbackServer server(ReplyScript("over ipv6"), TLoopbackServer::IPv6);
    if (!server.IsListening())
        QSKIP("no IPv6 loopback here");
    TRecordingClient client;
    // "::1" is not numeric to IsIPAddress, so it stays in Host and takes the name lookup path.
    client.SetHost("::1");
    client.SetPort(server.Port());
    QCOMPARE(client.Host(), QStringLiteral("::1"));
    QCOMPARE(client.Execute(), QByteArray("over ipv6!"));
    QCOMPARE(server.Received(0), client.Request);
}

void tst_pxinbase::missingServerRaisesBeforeConnecting()
{
    TRecordingClient client;
    client.SetPort(43);
    // The check comes after BeforeExecute, which leaves the hook a chance to set the server.
    // Calling Connect directly skips the hook, so the log does not grow.
    QCOMPARE(ExceptionMessage([&] { client.Execute(); }), QStringLiteral("Host/Address is not defined."));
    QCOMPARE(client.Log, QStringList{"BeforeExecute"});
    QCOMPARE(ExceptionMessage([&] { client.Connect(); }), QStringLiteral("Host/Address is not defined."));
    QCOMPARE(client.Log, QStringList{"BeforeExecute"});
}

void tst_pxinbase::emptyRequestSendsNothing()
{
    // The script has no Read step: the server speaks first, and the client must go on to receive
    // although it sent nothing.
    TLoopbackServer server({TServerStep::Write("greeting\r\n"), TServerStep::Finish()});
    TRecordingClient client;
    client.ExpectServer(server);
    client.Request.clear();

    QCOMPARE(client.Execute(), QByteArray("greeting\r\n!"));
    QCOMPARE(server.Connections(), 1);
    QCOMPARE(server.Received(0), QByteArray());
}

// An error handler that clears the code turns the failed receive into the end
// of the reply: what came before the reset is kept.
void tst_pxinbase::suppressedReceiveErrorEndsReply()
{
    const QByteArray sent = Pattern(300);
    TLoopbackServer server({TServerStep::Read(), TServerStep::Write(sent), TServerStep::Wait(20),
                            TServerStep::Abort()});
    TRecordingClient client;
    client.ExpectServer(server);
    client.SuppressErrors = true;

    client.Execute();
    // A prefix, not equality: a reset may discard bytes that were sent but not yet read, so how
    // much is kept depends on timing.
    QVERIFY(sent.startsWith(client.ReplySeen));
    QCOMPARE(client.ErrorKind, eeReceive);
    QCOMPARE(client.ErrorCode, ECONNRESET);
    // Skips BeforeExecute, OnLookup, OnConnecting, OnConnect and GetRequest.
    QCOMPARE(client.Log.mid(5), (QStringList{"OnError", "OnDisconnect", "AfterExecute"}));
    QCOMPARE(client.Connected(), false);
}

void tst_pxinbase::unsentRequestGivesNoAnswer()
{
    TLoopbackServer server(ReplyScript("unused"));
    TRecordingClient client;
    client.ExpectServer(server);
    // The connection is made but gone before the send, so no byte goes out. That yields "No answer
    // from server", a different text from the one for a failed receive.
    client.DuringGetRequest = [&] { client.Socket()->Close(); };

    QCOMPARE(client.Execute(), QByteArray("No answer from server!"));
    QCOMPARE(client.Log.last(), QStringLiteral("AfterExecute"));
}

// The server half-closes after its reply, so the first exchange ends while
// the connection stays open; the second request goes over the same one.
void tst_pxinbase::keepConnectionReusesConnection()
{
    TLoopbackServer server({TServerStep::Read(), TServerStep::Write("first"), TServerStep::HalfClose(),
                            TServerStep::Silence()});
    TRecordingClient client;
    client.ExpectServer(server);
    client.SetKeepConnection(true);

    QCOMPARE(client.Execute(), QByteArray("first!"));
    QCOMPARE(client.Connected(), true);
    client.Request = "second\r\n";
    // The server's sending side is already closed, so the second receive meets the end of the
    // stream at once and the reply is empty but for the hook's "!".
    QCOMPARE(client.Execute(), QByteArray("!"));
    QCOMPARE(client.Connected(), true);
    QCOMPARE(client.Log.count("OnConnect"), 1);

    // 13 bytes of "example.com" with CR LF plus 8 of "second" with CR LF make 21.
    QVERIFY(server.WaitForReceived(0, 21));
    QCOMPARE(server.Received(0), QByteArray("example.com\r\nsecond\r\n"));
    QCOMPARE(server.Connections(), 1);

    client.Disconnect();
    QCOMPARE(client.Connected(), false);
    QCOMPARE(client.Log.last(), QStringLiteral("OnDisconnect"));
}

void tst_pxinbase::settingsRefusedWhileConnected()
{
    // The half-close ends the first exchange with an empty reply while the socket stays active,
    // which is the state the refusals need.
    TLoopbackServer server({TServerStep::Read(), TServerStep::HalfClose(), TServerStep::Silence()});
    TRecordingClient client;
    client.ExpectServer(server);
    client.SetKeepConnection(true);
    QCOMPARE(client.Execute(), QByteArray("!"));
    QVERIFY(client.Connected());

    const QString refused = QStringLiteral("Can't change value while socket is active");
    QCOMPARE(ExceptionMessage([&] { client.SetHost("other.example"); }), refused);
    QCOMPARE(ExceptionMessage([&] { client.SetAddress("127.0.0.2"); }), refused);
    QCOMPARE(ExceptionMessage([&] { client.SetPort(server.Port() + 1); }), refused);
    QCOMPARE(ExceptionMessage([&] { client.SetClientType(ctNonBlocking); }), refused);
    QCOMPARE(client.Address(), QStringLiteral("127.0.0.1"));

    // Equal values change nothing and are not refused.
    QCOMPARE(ExceptionMessage([&] { client.SetAddress("127.0.0.1"); }), QString());
    QCOMPARE(ExceptionMessage([&] { client.SetPort(server.Port()); }), QString());
    QCOMPARE(ExceptionMessage([&] { client.Socket()->SetHost(""); }), QString());

    client.Disconnect();
    client.SetHost("other.example");
    QCOMPARE(client.Host(), QStringLiteral("other.example"));
}

// On a bare socket the missing address is noticed only after OnLookup, and the failed open still
// ends with OnDisconnect.
void tst_pxinbase::socketWithoutAddress()
{
    TClientSocket socket;
    QStringList log;
    socket.OnLookup = [&](QObject *, TClientSocket *) { log << "OnLookup"; };
    socket.OnDisconnect = [&](QObject *, TClientSocket *) { log << "OnDisconnect"; };
    QCOMPARE(ExceptionMessage([&] { socket.Open(); }), QStringLiteral("No address specified"));
    QCOMPARE(log, (QStringList{"OnLookup", "OnDisconnect"}));
    QCOMPARE(socket.Active(), false);

    socket.SetHost("Loopback.Example");
    // Host names are compared without regard to case, so this counts as no change and the first
    // spelling stays.
    socket.SetHost("LOOPBACK.example");
    QCOMPARE(socket.Host(), QStringLiteral("Loopback.Example"));
    char buffer[4];
    // On a closed socket both calls return 0 rather than raise an error.
    QCOMPARE(socket.SendBuf("x", 1), 0);
    QCOMPARE(socket.ReceiveBuf(buffer, 4), 0);
}

// In non-blocking mode the open returns before the connection exists, so
// Execute has nothing to send on; the rest comes from the event loop.
void tst_pxinbase::nonBlockingModeNeedsEventLoop()
{
    TLoopbackServer server({TServerStep::Write("hello"), TServerStep::Finish()});
    TRecordingClient client;
    client.ExpectServer(server);
    client.SetClientType(ctNonBlocking);
    QByteArray received;
    int writable = 0;
    client.OnSendTextToSocket = [&](QObject *, TClientSocket *) { ++writable; };
    client.OnReceiveTextFromSocket = [&](QObject *, TClientSocket *socket) {
        char buffer[16];
        const int n = socket->ReceiveBuf(buffer, sizeof buffer);
        // Only a positive count is data; 0 or a negative value must not reach append.
        if (n > 0)
            received.append(buffer, n);
    };

    const QByteArray reply = client.Execute();
    QCOMPARE(reply, QByteArray("No answer from server!"));
    // Right after Execute the socket is active but not yet connected, so the two states must not
    // be taken for one another.
    QCOMPARE(client.Connected(), false);
    QVERIFY(client.Socket()->Active());

    // QTRY_COMPARE keeps the event loop running while it waits; a plain comparison would block the
    // very events that deliver the data.
    QTRY_COMPARE(received, QByteArray("hello"));
    QCOMPARE(writable, 1);
    QTRY_COMPARE(client.Socket()->Active(), false); // the server's close
    QCOMPARE(client.Connected(), false);
    // BeforeExecute is skipped. OnConnect comes after AfterExecute, which shows that Execute was
    // over before the connection stood.
    QCOMPARE(client.Log.mid(1), (QStringList{"OnLookup", "OnConnecting", "GetRequest", "AfterExecute",
                                             "OnConnect", "OnDisconnect"}));
}

void tst_pxinbase::replyKeptUpToMaxReplySize_data()
{
    QTest::addColumn<TServerScript>("script");
    QTest::addColumn<int>("maxReplySize");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("cut");

    const QByteArray reply = Pattern(1000);
    QTest::newRow("exactly the cap") << ReplyScript(reply, {7, 129}) << 1000 << reply << false;
    // 1001 bytes against a cap of 1000 keep the first 1000 and set the flag, while exactly 1000 do
    // not. A cap of 0 means no limit.
    QTest::newRow("one byte over") << ReplyScript(reply + "x", {7, 129}) << 1000 << reply << true;
    QTest::newRow("no cap") << ReplyScript(reply) << 0 << reply << false;
    // 64 blocks of 65536 bytes are 4194304, the same as 4 << 20, so the expected reply ends on a
    // block boundary.
    QTest::newRow("endless, cut at 4 MiB")
        << TServerScript{TServerStep::Read(), TServerStep::Endless(Pattern(65536))} << (4 << 20)
        << Pattern(65536).repeated(64) << true;
}

// Past the cap the reply ends, the connection is closed, and ReplyCut says so;
// AfterExecute still sees the reply.
void tst_pxinbase::replyKeptUpToMaxReplySize()
{
    QFETCH(TServerScript, script);
    QFETCH(int, maxReplySize);
    QFETCH(QByteArray, kept);
    QFETCH(bool, cut);

    TLoopbackServer server(script);
    TRecordingClient client;
    client.ExpectServer(server);
    // Otherwise the client would disconnect after each exchange, and the Connected check below
    // could not tell a cut reply from a whole one.
    client.SetKeepConnection(true);
    client.SetMaxReplySize(maxReplySize);

    client.Execute();
    QCOMPARE(client.ReplySeen.size(), kept.size());
    QCOMPARE(client.ReplySeen, kept);
    QCOMPARE(client.ReplyCut(), cut);
    QCOMPARE(client.DeadlineReached(), false);
    QCOMPARE(client.Log.last(), QStringLiteral("AfterExecute"));
    QCOMPARE(client.Connected(), !cut); // kept open only when the whole reply came
    client.Disconnect();
}

void tst_pxinbase::deadlineBoundsExecute_data()
{
    QTest::addColumn<TServerScript>("script");
    QTest::addColumn<bool>("backlogged");

    // 100 bytes at 50 ms each take about 5 seconds. A deadline of 300 ms lets only a few through,
    // although no single wait comes near the time limit.
    QTest::newRow("trickle, 1 byte every 50 ms") << TrickleScript(Pattern(100), 50) << false;
    QTest::newRow("silent after a part") << TServerScript{TServerStep::Read(), TServerStep::Write("part"),
                                                          TServerStep::Silence()}
                                         << false;
    QTest::newRow("connect never answered") << TServerScript{} << true;
}

// Each wait is well inside Timeout, yet the deadline ends the whole exchange:
// what had arrived is returned, without an error.
void tst_pxinbase::deadlineBoundsExecute()
{
    QFETCH(TServerScript, script);
    QFETCH(bool, backlogged);

    // Static, so one listener serves all the rows.
    static TFullBacklogListener unanswered;
    if (backlogged && !unanswered.IsReady())
        QSKIP("this system answers every loopback connect");
    TLoopbackServer server(script);
    TRecordingClient client;
    client.ExpectServer(server);
    // Replaces the port set by ExpectServer; the scripted server is still built but is never
    // contacted in this row.
    if (backlogged)
        client.SetPort(unanswered.Port());
    client.SetTimeout(5000);
    client.SetDeadline(300);

    const QByteArray reply = client.Execute();
    QVERIFY(client.DeadlineReached());
    QVERIFY(!client.Stopped());
    QVERIFY(!client.ReplyCut());
    QCOMPARE(client.Log.last(), QStringLiteral("AfterExecute"));
    QVERIFY(!client.Log.contains(QStringLiteral("OnError")));
    QCOMPARE(client.Connected(), false);
    QCOMPARE(client.Socket()->Active(), false);
    if (backlogged) {
        // A connect cut off by the deadline gives an empty reply and no exception, unlike one that
        // runs into Timeout.
        QCOMPARE(client.ReplySeen, QByteArray());
    } else {
        QVERIFY(!client.ReplySeen.isEmpty());
        // How many trickled bytes arrive depends on timing, so any non-empty prefix will do.
        QVERIFY(Pattern(100).startsWith(client.ReplySeen) || client.ReplySeen == "part");
    }
    QCOMPARE(reply, client.ReplySeen + "!");
}

void tst_pxinbase::stopTokenEndsExecute_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("silent server, stopped from another thread") << "127.0.0.1" << false;
    QTest::newRow("already stopped, numeric address") << "127.0.0.1" << true;
    QTest::newRow("already stopped, name to look up") << "localhost" << true;
}

// A stop from another thread wakes the wait at once; Execute returns what had
// arrived and says it was stopped.
void tst_pxinbase::stopTokenEndsExecute()
{
    QFETCH(QString, host);
    QFETCH(bool, cancelFirst);

    TLoopbackServer server({TServerStep::Read(), TServerStep::Write("part"), TServerStep::Silence()});
    TRecordingClient client;
    client.SetHost(host);
    client.SetPort(server.Port());
    client.SetTimeout(60000);
    // With no deadline and a minute of Timeout, a working stop is what ends the wait early, and
    // DeadlineReached must stay false.
    client.SetDeadline(0);
    TCancelToken stop;
    client.SetStopToken(&stop);
    if (cancelFirst)
        stop.Cancel();
    std::thread stopper([&] {
        // Two finished steps mean the request was read and "part" was written, so the stop falls
        // in the silence that follows.
        if (!cancelFirst && server.WaitForSteps(2))
            stop.Cancel();
    });

    client.Execute();
    // Joined before the first check: a failing QVERIFY returns at once, and destroying a thread
    // that is still joinable terminates the program.
    stopper.join();
    QVERIFY(client.Stopped());
    QVERIFY(!client.DeadlineReached());
    QCOMPARE(client.ReplySeen, cancelFirst ? QByteArray() : QByteArray("part"));
    QCOMPARE(client.Connected(), false);
    QCOMPARE(client.Log.last(), QStringLiteral("AfterExecute"));
    // A token cancelled beforehand is noticed before connecting, for a numeric address and for a
    // name alike, so the server never sees a connection.
    QCOMPARE(server.Connections(), cancelFirst ? 0 : 1);
}

// Creates the application object that the event loop in the non-blocking test relies on. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_pxinbase)
#include "tst_pxinbase.moc"
