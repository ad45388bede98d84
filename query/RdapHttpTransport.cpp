// The RDAP transport module: the GET itself, on Qt's network access manager.
// Built as the quillon-rdap module, the one part of the program that links
// the network and TLS libraries.
#include "query/RdapTransport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

class TRdapHttpTransport : public TRdapTransport
{
public:
    TRdapHttpTransport() { SetExtraCaCertificates({}); }

    void SetExtraCaCertificates(const QByteArray &Pem) override
    {
        FTls = QSslConfiguration::defaultConfiguration();
        FTls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!Pem.isEmpty())
            FTls.addCaCertificates(QSslCertificate::fromData(Pem, QSsl::Pem));
    }

    TExchange Get(const QUrl &Url, int StopFd, TClock::time_point Deadline, qint64 MaxBody) override;

private:
    QNetworkAccessManager &Manager();

    std::unique_ptr<QNetworkAccessManager> FManager;
    QSslConfiguration FTls; // the system's authorities (and a test's), peers always verified
};

// What has arrived, up to one byte past the cap (which tells a cut body). The
// cap may be "no limit" (the largest qint64): a read is never asked for more
// than has come, since it reserves what it is asked for.
static qint64 BytesToRead(QNetworkReply &Reply, qint64 MaxBody, qint64 Kept)
{
    return std::min(Reply.bytesAvailable(), MaxBody - Kept + 1);
}

// The loop ends when the reply is finished; Stop, the deadline and the size
// cap abort the reply, which finishes it at once.
TRdapTransport::TExchange TRdapHttpTransport::Get(const QUrl &Url, int StopFd, TClock::time_point Deadline,
                                                  qint64 MaxBody)
{
    TExchange Answer;
    QNetworkRequest Request(Url);
    Request.setRawHeader("Accept", "application/rdap+json");
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    Request.setSslConfiguration(FTls);

    std::unique_ptr<QNetworkReply> Reply(Manager().get(Request));
    QEventLoop Loop;
    auto End = [&](TExchange::TOutcome Outcome) {
        if (Answer.Outcome == TExchange::exAnswer)
            Answer.Outcome = Outcome;
        Reply->abort();
    };
    QObject::connect(Reply.get(), &QNetworkReply::readyRead, [&] {
        Answer.Body += Reply->read(BytesToRead(*Reply, MaxBody, Answer.Body.size()));
        if (Answer.Body.size() > MaxBody) {
            Answer.Body.truncate(MaxBody);
            End(TExchange::exCut);
        }
    });
    QObject::connect(Reply.get(), &QNetworkReply::sslErrors, [&](const QList<QSslError> &Errors) {
        for (const QSslError &Error : Errors)
            Answer.TlsErrors << Error.errorString();
    });
    QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);

    QSocketNotifier StopNotifier(StopFd, QSocketNotifier::Read);
    QObject::connect(&StopNotifier, &QSocketNotifier::activated, [&] { End(TExchange::exStopped); });
    QTimer DeadlineTimer;
    DeadlineTimer.setSingleShot(true);
    DeadlineTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&DeadlineTimer, &QTimer::timeout, [&] { End(TExchange::exDeadline); });
    if (Deadline != TClock::time_point::max()) {
        const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
        DeadlineTimer.start(int(std::clamp<long long>(Left, 0, std::numeric_limits<int>::max())));
    }

    if (!Reply->isFinished())
        Loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (Answer.Outcome != TExchange::exAnswer)
        return Answer;
    if (Reply->bytesAvailable() > 0 && Answer.Body.size() <= MaxBody)
        Answer.Body += Reply->read(BytesToRead(*Reply, MaxBody, Answer.Body.size()));
    if (Answer.Body.size() > MaxBody) {
        Answer.Body.truncate(MaxBody);
        Answer.Outcome = TExchange::exCut;
        return Answer;
    }
    Answer.Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Answer.Reason = Reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    Answer.Location = QUrl(QString::fromUtf8(Reply->rawHeader("Location")));
    Answer.RetryAfter = Reply->rawHeader("Retry-After");
    Answer.TlsFailure = !Answer.TlsErrors.isEmpty() || Reply->error() == QNetworkReply::SslHandshakeFailedError;
    Answer.ErrorText = Reply->errorString();
    if (Answer.Status == 0)
        Answer.Outcome = TExchange::exNetworkError;
    return Answer;
}

QNetworkAccessManager &TRdapHttpTransport::Manager()
{
    if (!FManager) {
        FManager = std::make_unique<QNetworkAccessManager>();
        FManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *FManager;
}

extern "C" Q_DECL_EXPORT TRdapTransport *QuillonRdapTransport(int Version)
{
    if (Version != TRdapTransport::InterfaceVersion)
        return nullptr;
    return new TRdapHttpTransport;
}
