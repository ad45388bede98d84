#include "components/PXInBase.h"

#include <climits>

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= '0' && u <= '9')
        d = u - '0';
    else if (u >= 'a' && u <= 'f')
        d = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        d = u - 'A' + 10;
    return d < base ? d : -1;
}

// The integer conversion the address test relies on: leading blanks, an
// optional sign, decimal digits or "$" and hexadecimal digits, nothing after
// them, and a value that fits a 32-bit integer.
bool ToInteger(const QString &Text, int &Value)
{
    int i = 0;
    const int n = Text.size();
    while (i < n && Text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == QLatin1Char('+') || Text[i] == QLatin1Char('-'))) {
        negative = Text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && Text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(Text[i], base);
        if (d < 0)
            return false;
        v = v * base + d;
        if (v > qint64(1) << 31)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    Value = int(v);
    return true;
}

} // namespace

bool IsIPAddress(const QString &T)
{
    int V[6] = {0, -1, -1, -1, -1, -1}; // V[1] to V[5]
    QString P;
    int N = 1;
    const int L = T.size();
    for (int i = 0; i < L && N <= 5; ++i) {
        const bool last = i == L - 1;
        const QChar c = T[i];
        if (c != QLatin1Char('.') || last)
            P += c;
        if (c != QLatin1Char('.') && !last)
            continue;
        int value;
        V[N] = ToInteger(P, value) ? value : -1;
        ++N;
        P.clear();
    }
    for (int k = 1; k <= 4; ++k)
        if (V[k] < 0 || V[k] > 255)
            return false;
    return V[5] == -1;
}

const QByteArray TPXInetBase::NoAnswerText = QByteArrayLiteral("No answer from server");
const QByteArray TPXInetBase::NoConnectionText = QByteArrayLiteral("No connection");

TPXInetBase::TPXInetBase(QObject *AOwner)
    : QObject(AOwner), FSocket(new TClientSocket(this))
{
    FSocket->OnLookup = [this](QObject *Sender, TClientSocket *Socket) {
        if (OnLookup)
            OnLookup(Sender, Socket);
    };
    FSocket->OnConnecting = [this](QObject *Sender, TClientSocket *Socket) {
        if (OnConnecting)
            OnConnecting(Sender, Socket);
    };
    FSocket->OnConnect = [this](QObject *Sender, TClientSocket *Socket) {
        FConnected = true;
        if (OnConnect)
            OnConnect(Sender, Socket);
    };
    FSocket->OnDisconnect = [this](QObject *Sender, TClientSocket *Socket) {
        FConnected = false;
        if (OnDisconnect)
            OnDisconnect(Sender, Socket);
    };
    FSocket->OnError = [this](QObject *Sender, TClientSocket *Socket, TErrorEvent ErrorEvent, int &ErrorCode) {
        FConnected = false;
        if (OnError)
            OnError(Sender, Socket, ErrorEvent, ErrorCode);
    };
    // The published send and receive events are the socket's own write and
    // read events; they come only in non-blocking mode.
    FSocket->OnWrite = [this](QObject *Sender, TClientSocket *Socket) {
        if (OnSendTextToSocket)
            OnSendTextToSocket(Sender, Socket);
    };
    FSocket->OnRead = [this](QObject *Sender, TClientSocket *Socket) {
        if (OnReceiveTextFromSocket)
            OnReceiveTextFromSocket(Sender, Socket);
    };
    FSocket->SetClientType(ctBlocking);
    FSocket->SetTimeout(DefaultTimeout);
}

TPXInetBase::~TPXInetBase() = default;

void TPXInetBase::SetAbout(const QString &Value)
{
    FAbout = Value.left(AboutLength);
}

int TPXInetBase::Port() const
{
    return FSocket->Port();
}

void TPXInetBase::SetPort(int Value)
{
    FSocket->SetPort(Value);
}

QString TPXInetBase::Host() const
{
    return FSocket->Host();
}

void TPXInetBase::SetHost(const QString &Value)
{
    SetHostOrAddress(Value);
}

QString TPXInetBase::Address() const
{
    return FSocket->Address();
}

void TPXInetBase::SetAddress(const QString &Value)
{
    SetHostOrAddress(Value);
}

// One rule for both: a numeric address goes to Address, anything else to Host,
// and the other one is emptied.
void TPXInetBase::SetHostOrAddress(const QString &Value)
{
    if (IsIPAddress(Value)) {
        FSocket->SetHost(QString());
        FSocket->SetAddress(Value);
    } else {
        FSocket->SetHost(Value);
        FSocket->SetAddress(QString());
    }
}

TClientType TPXInetBase::ClientType() const
{
    return FSocket->ClientType();
}

void TPXInetBase::SetClientType(TClientType Value)
{
    FSocket->SetClientType(Value);
}

int TPXInetBase::Timeout() const
{
    return FSocket->Timeout();
}

void TPXInetBase::SetTimeout(int Milliseconds)
{
    FSocket->SetTimeout(Milliseconds);
}

void TPXInetBase::Connect()
{
    if (FConnected)
        return;
    if (Host().isEmpty() && Address().isEmpty())
        throw Exception(QStringLiteral("Host/Address is not defined."));
    FSocket->SetActive(true);
}

void TPXInetBase::Disconnect()
{
    if (FConnected)
        FSocket->SetActive(false);
}

void TPXInetBase::BeforeExecute()
{
}

void TPXInetBase::AfterExecute(QByteArray &)
{
}

QByteArray TPXInetBase::GetRequest()
{
    return QByteArray();
}

QByteArray TPXInetBase::Execute()
{
    BeforeExecute();
    if (Host().isEmpty() && Address().isEmpty())
        throw Exception(QStringLiteral("Host/Address is not defined."));
    FDeadlineReached = FReplyCut = FStopped = false;
    FSocket->SetDeadline(FDeadline > 0 ? TClientSocket::TClock::now() + std::chrono::milliseconds(FDeadline)
                                       : TClientSocket::TClock::time_point::max());
    QByteArray Reply;
    try {
        if (StopToken() && StopToken()->Cancelled())
            throw ESocketInterrupted(true);
        Connect();
        try {
            Exchange(Reply);
        } catch (const ESocketInterrupted &) {
            throw;
        } catch (...) {
            // A failed send or receive has closed the connection already;
            // what came before the failure is not a reply.
            Reply = NoConnectionText;
        }
    } catch (const ESocketInterrupted &Interruption) {
        // Stopped or out of time: what had arrived is the reply.
        NoteInterruption(Interruption);
    }
    AfterExecute(Reply);
    return Reply;
}

void TPXInetBase::NoteInterruption(const ESocketInterrupted &Interruption)
{
    FStopped = Interruption.Stopped();
    FDeadlineReached = !Interruption.Stopped();
}

// Sends the request and reads until the server closes.
void TPXInetBase::Exchange(QByteArray &Reply)
{
    const QByteArray Request = GetRequest();
    int Sent = 1; // an empty request sends nothing and counts as sent
    if (!Request.isEmpty())
        Sent = FSocket->SendBuf(Request.constData(), int(Request.size()));

    if (Sent <= 0)
        Reply = NoAnswerText;
    else
        Receive(Reply);
    if (!FKeepConnection || FReplyCut)
        Disconnect();
}

// Every received byte is kept, zero bytes included, up to MaxReplySize. The
// bytes go straight to the end of the reply, and each read asks for one byte
// more than the room left, which tells a reply that goes on past the cap.
void TPXInetBase::Receive(QByteArray &Reply)
{
    for (;;) {
        const qsizetype Kept = Reply.size();
        const int Chunk =
            FMaxReplySize > 0 ? int(qMin<qsizetype>(ReadChunkSize, FMaxReplySize - Kept + 1)) : ReadChunkSize;
        Reply.resize(Kept + Chunk);
        int Count = 0;
        try {
            Count = FSocket->ReceiveBuf(Reply.data() + Kept, Chunk);
        } catch (...) {
            Reply.resize(Kept);
            throw;
        }
        Reply.resize(Kept + qMax(0, Count));
        if (Count <= 0)
            return;
        if (FMaxReplySize > 0 && Reply.size() > FMaxReplySize) {
            Reply.truncate(FMaxReplySize);
            FReplyCut = true;
            return;
        }
    }
}
