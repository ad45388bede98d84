/*
 * Puts one question to an RDAP server and reports in a TWhoIsHop how it ended, with an error text
 * for the user. Fetch calls Get and renders the JSON; Get checks each URL, runs one Exchange for
 * it, follows redirects itself and turns the outcome or HTTP status into the hop's end. Exchange
 * creates the transport when first needed, finds the host's addresses and tries them in turn. The
 * transport, a failure to create it, the extra certificates and the pinned lookups last from one
 * request to the next.
 */
#include "query/RdapClient.h"

#include "query/RdapText.h"
#include "platform/cancel.h"
#include "platform/clientsocket.h"

namespace {

QString Host(const QUrl &Url)
{
    return Url.host(QUrl::FullyDecoded);
}

bool IsRedirect(int Status)
{
    // Other 3xx codes, such as 304, are not followed and end up reported as a plain HTTP status.
    return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

// The object a request asks about: the last segment of its path.
QString ObjectName(const QUrl &Url)
{
    const QString Path = Url.path(QUrl::FullyDecoded);
    const QString Name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
    // A domain goes into the request in ACE form and is turned back into readable form for the
    // message; other objects are shown as they stand.
    return Url.path().contains(QLatin1String("/domain/")) ? QUrl::fromAce(Name.toLatin1()) : Name;
}

QString RetryAfterText(const QByteArray &RetryAfter)
{
    if (RetryAfter.isEmpty())
        return {};
    bool Seconds = false;
    // Retry-After holds either seconds or an HTTP date. "120" gives "; try again in 120 s", while
    // a date fails the conversion and is quoted as sent. The leading semicolon is there because
    // the text is appended to a sentence.
    RetryAfter.trimmed().toLongLong(&Seconds);
    return Seconds ? QStringLiteral("; try again in %1 s").arg(QString::fromLatin1(RetryAfter.trimmed()))
                   : QStringLiteral("; try again after %1").arg(QString::fromLatin1(RetryAfter.trimmed()));
}

TWhoIsHop::TEnd Failed(TWhoIsHop &Hop, const QString &Error)
{
    Hop.End = TWhoIsHop::heFailed;
    Hop.Error = Error;
    return Hop.End;
}

} // namespace

TRdapClient::TRdapClient() = default;

TRdapClient::~TRdapClient() = default;

void TRdapClient::SetExtraCaCertificates(const QByteArray &Pem)
{
    // Stored as well as passed on, so the call works before the transport exists: Exchange hands
    // the stored certificates to the one it creates.
    FExtraCa = Pem;
    if (FTransport)
        FTransport->SetExtraCaCertificates(FExtraCa);
}

void TRdapClient::Pin(const QString &Host, const TResolver::TResult &Resolved)
{
    // Lower case must match the lookup in Exchange, or the pin would be missed and the name
    // resolved again. Pinning a host twice keeps the later result.
    FPinned.insert(Host.toLower(), Resolved);
}

TWhoIsHop TRdapClient::Fetch(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline)
{
    TWhoIsHop Hop = Get(Url, Stop, Deadline);
    if (Hop.End == TWhoIsHop::heDone) {
        const TRdapText Text(Hop.Json);
        // Rendered before the validity check, so a reply that turns out not to be RDAP still
        // carries its text beside the error.
        Hop.Reply = Text.Lines().join(QLatin1Char('\n')).toUtf8() + '\n';
        if (!Text.IsValid())
            Failed(Hop, QStringLiteral("%1 sent a reply that is not RDAP: %2")
                            .arg(Host(QUrl(Hop.Server)), Text.Problem()));
    }
    return Hop;
}

TWhoIsHop TRdapClient::Get(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline)
{
    TWhoIsHop Hop;
    Hop.Protocol = TWhoIsHop::Rdap;
    QUrl Current = Url;
    // The loop has no condition of its own: a pass either returns or goes on to a redirect's
    // target. Stop and Deadline are handed on unchanged, so redirects gain no extra time.
    for (int Redirects = 0;; ++Redirects) {
        Hop.Server = Current.toString();
        // Checked before anything is sent, so a refused URL causes neither a lookup nor a
        // connection.
        if (!Allowed(Current)) {
            Failed(Hop, QStringLiteral("%1 is not an https:// address; RDAP is asked over HTTPS only")
                            .arg(Hop.Server));
            return Hop;
        }
        TExchange Answer = Exchange(Current, Stop, Deadline);
        const QString Server = Host(Current);
        // Set before the outcome is examined, so a stopped, late or cut exchange still hands over
        // the part of the body that arrived.
        Hop.Json = Answer.Body;
        switch (Answer.Outcome) {
        case TExchange::exStopped:
            Hop.End = TWhoIsHop::heStopped;
            Hop.Error = QStringLiteral("the query was stopped");
            return Hop;
        case TExchange::exDeadline:
            Hop.End = TWhoIsHop::heDeadline;
            Hop.Error = QStringLiteral("%1 did not finish in time").arg(Server);
            return Hop;
        case TExchange::exCut:
            Hop.End = TWhoIsHop::heCut;
            Hop.Error = QStringLiteral("the reply of %1 was cut at %2 MiB")
                            .arg(Server).arg(FMaxBodySize / (1024 * 1024));
            return Hop;
        case TExchange::exNetworkError:
            // The individual certificate errors say more than the socket's summary and are
            // preferred; a handshake can also fail without listing any.
            if (Answer.TlsFailure)
                Failed(Hop, QStringLiteral("TLS failure with %1: %2")
                                .arg(Server, Answer.TlsErrors.isEmpty() ? Answer.ErrorText
                                                                        : Answer.TlsErrors.join(QLatin1String("; "))));
            else
                Failed(Hop, QStringLiteral("the RDAP request to %1 failed: %2").arg(Server, Answer.ErrorText));
            return Hop;
        case TExchange::exAnswer:
            break;
        }
        // A redirect status without a usable Location falls through and is reported as an ordinary
        // HTTP status below.
        if (IsRedirect(Answer.Status) && Answer.Location.isValid()) {
            const QUrl Next = Current.resolved(Answer.Location);
            // Redirects counts those already followed. With a limit of 3, passes 0, 1 and 2 may
            // redirect and the fourth redirect is refused, so at most four requests are made.
            if (Redirects == MaxRedirects) {
                Failed(Hop, QStringLiteral("%1 redirected more than %2 times").arg(Server).arg(MaxRedirects));
                return Hop;
            }
            if (!RedirectAllowed(Current, Next)) {
                Failed(Hop, QStringLiteral("%1 redirected to %2, which is refused: RDAP is asked over HTTPS only")
                                .arg(Server, Next.toString()));
                return Hop;
            }
            Current = Next;
            continue;
        }
        // 404 and 429 come before the general range test, which would otherwise catch them with a
        // less helpful message.
        if (Answer.Status == 404)
            Failed(Hop, QStringLiteral("no record for %1 at %2").arg(ObjectName(Current), Server));
        else if (Answer.Status == 429)
            Failed(Hop, QStringLiteral("%1 is rate-limiting requests (HTTP 429)%2")
                            .arg(Server, RetryAfterText(Answer.RetryAfter)));
        else if (Answer.Status < 200 || Answer.Status > 299)
            Failed(Hop, QStringLiteral("%1 answered HTTP %2 %3").arg(Server).arg(Answer.Status).arg(Answer.Reason));
        else if (Answer.Body.isEmpty())
            Failed(Hop, QStringLiteral("%1 sent an empty reply").arg(Server));
        else
            Hop.End = TWhoIsHop::heDone;
        // An answer may have no reason phrase, which would leave "answered HTTP 500 " with a
        // trailing space.
        Hop.Error = Hop.Error.trimmed();
        return Hop;
    }
}

// One GET without following redirects, through the transport, which is
// made on the first request that gets this far.
TRdapClient::TExchange TRdapClient::Exchange(const QUrl &Url, TCancelToken &Stop, TClock::time_point Deadline)
{
    TExchange Answer;
    // Stop and the deadline are tested before the transport is loaded or a name looked up, and
    // Stop wins if both apply.
    if (Stop.Cancelled()) {
        Answer.Outcome = TExchange::exStopped;
        return Answer;
    }
    if (Deadline <= TClock::now()) {
        Answer.Outcome = TExchange::exDeadline;
        return Answer;
    }
    // A recorded error means creation already failed; later requests report that error again
    // instead of retrying.
    if (!FTransport && FTransportError.isEmpty()) {
        FTransport = TRdapTransport::Create(&FTransportError);
        if (FTransport)
            FTransport->SetExtraCaCertificates(FExtraCa);
    }
    if (!FTransport) {
        Answer.Outcome = TExchange::exNetworkError;
        Answer.ErrorText = FTransportError;
        return Answer;
    }
    // The name is looked up here, where a lookup that never ends is walked
    // away from at Stop or the deadline and keeps nothing from ending; each
    // address is tried in turn until one is reached.
    const QString Name = Url.host(QUrl::FullyDecoded);
    const auto Pinned = FPinned.constFind(Name.toLower());
    // A pinned result passes through the same switch as a fresh one, so a pinned failure ends the
    // request here.
    const TResolver::TResult Resolved =
        Pinned != FPinned.cend() ? *Pinned : TResolver::Resolve(Name, 0, Stop.Fd(), Deadline);
    switch (Resolved.End) {
    case TResolver::TResult::reStopped:
        Answer.Outcome = TExchange::exStopped;
        return Answer;
    case TResolver::TResult::reDeadline:
        Answer.Outcome = TExchange::exDeadline;
        return Answer;
    case TResolver::TResult::reFailed:
        Answer.Outcome = TExchange::exNetworkError;
        Answer.ErrorText = Resolved.Error;
        return Answer;
    case TResolver::TResult::reDone:
        break;
    }
    for (const QString &Address : Resolved.Addresses) {
        Answer = FTransport->Get(Url, Address, Stop.Fd(), Deadline, FMaxBodySize);
        // Only an address that yielded nothing is passed over. With two addresses, a refused
        // connection at the first leads to the second, but a TLS failure, a partial body, a stop
        // or a passed deadline ends the loop. If none is reached, the last address's error is
        // reported.
        const bool Unreached = Answer.Outcome == TExchange::exNetworkError && !Answer.TlsFailure && Answer.Status == 0
                               && Answer.Body.isEmpty();
        if (!Unreached)
            break;
    }
    return Answer;
}

bool TRdapClient::Allowed(const QUrl &Url) const
{
    const QString Scheme = Url.scheme().toLower();
    // Plain http needs both the switch set by SetAllowLoopbackHttp and a loopback host; either
    // alone is refused.
    return Url.isValid() && !Url.host().isEmpty()
           && (Scheme == QLatin1String("https")
               || (FAllowLoopbackHttp && Scheme == QLatin1String("http") && IsLoopbackAddress(Url.host())));
}

bool TRdapClient::RedirectAllowed(const QUrl &From, const QUrl &To) const
{
    if (To.scheme().toLower() == QLatin1String("https"))
        return Allowed(To);
    // A move from https down to http is refused even to a loopback address that Allowed would
    // accept; http may lead to http only within what Allowed permits.
    return From.scheme().toLower() == QLatin1String("http") && Allowed(To);
}
