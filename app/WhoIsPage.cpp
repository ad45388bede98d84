#include "app/WhoIsPage.h"

#include "app/HostText.h"

#include "components/PXWhoIs.h"
#include "components/QueryText.h"
#include "query/WhoIsChain.h"
#include "query/WhoIsReply.h"
#include "platform/builtcontrols.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/messagebox.h"
#include "platform/palette.h"
#include "platform/syscolors.h"
#include "platform/textview.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A label is read by its name, and every change of name is told to screen
// readers (Qt has no live regions to do it more gently). The status line
// counts seconds; it is told only when what it says besides them changes.
void ShowStatus(QLabel *Status, const QString &Shown, const QString &Spoken)
{
    // A label without a name of its own tells each new text itself: the
    // text changes while the name is set, so that a change is told once.
    if (Spoken.isEmpty())
        Status->setText(Shown);
    if (Status->accessibleName() != Spoken)
        Status->setAccessibleName(Spoken);
    if (!Spoken.isEmpty())
        Status->setText(Shown);
}

} // namespace

TWhoIsPage::TWhoIsPage(TPXWhoIs *Component, QLineEdit *Host, QPushButton *Button, QWidget *parent)
    : QWidget(parent), FComponent(Component), FHost(Host), FButton(Button)
{
    setObjectName(QStringLiteral("tsWhoIs"));
    setWindowTitle(QStringLiteral("Who Is"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    connect(FHost, &QLineEdit::textChanged, this, [this] { Guarded([this] { edHostChange(FHost); }); });
    connect(FHost, &QLineEdit::returnPressed, this, [this] { Guarded([this] { edHostReturnPressed(FHost); }); });
    connect(FButton, &QPushButton::clicked, this, [this] { Guarded([this] { btnWhoIsClick(FButton); }); });
}

TWhoIsPage::~TWhoIsPage() = default;

void TWhoIsPage::Build()
{
    auto *memo = new TTextView(this);
    memo->setObjectName(QStringLiteral("memoWhoIs"));
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(StoredFont(QStringLiteral("Courier"), -13));
    SetPaletteColour(memo, QPalette::Base, SysColor::InfoBk());
    SetPaletteColour(memo, QPalette::Text, SysColor::InfoText());
    // Reached with Tab after the bar, like the lists of the other pages.
    memo->setFocusPolicy(Qt::StrongFocus);
    memo->OnContextMenu = [this](QMenu *menu) {
        AddCopySummary(menu);
        AddCopyRdapJson(menu);
    };
    memo->setAccessibleName(QStringLiteral("WHOIS reply"));
    // The answer at a glance, above the replies: read-only text that can be
    // selected and that assistive tools read line by line. Its height follows
    // its lines, so that it shows whole at the window's first size.
    auto *summary = new QTextEdit(this);
    summary->setObjectName(QStringLiteral("memoWhoIsSummary"));
    summary->setReadOnly(true);
    summary->setAcceptRichText(false);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary->setLineWrapMode(QTextEdit::WidgetWidth);
    summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summary->setFrameShape(QFrame::NoFrame);
    summary->document()->setDocumentMargin(1);
    SetPaletteColour(summary, QPalette::Base, SysColor::InfoBk());
    SetPaletteColour(summary, QPalette::Text, SysColor::InfoText());
    summary->setAccessibleName(QStringLiteral("WHOIS summary"));
    summary->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(summary, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QMenu *menu = FSummary->createStandardContextMenu(point);
        AddCopySummary(menu);
        menu->exec(FSummary->viewport()->mapToGlobal(point));
        delete menu;
    });
    summary->viewport()->installEventFilter(this);
    summary->installEventFilter(this);
    if (FTabPredecessor) {
        setTabOrder(FTabPredecessor, summary);
        setTabOrder(summary, memo);
    }
    // The server the next query asks first, above the memo so that it
    // covers none of the reply.
    auto *server = new QLabel(this);
    server->setObjectName(QStringLiteral("lblWhoIsServer"));
    server->setFixedHeight(18);
    server->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its new text is told to screen readers as a change of name.
    server->setAccessibleDescription(QStringLiteral("The server the query asks first"));
    // The running query's server and time, under the memo.
    auto *status = new QLabel(this);
    status->setObjectName(QStringLiteral("lblWhoIsStatus"));
    status->setFixedHeight(20);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setTextFormat(Qt::PlainText);
    status->setAccessibleDescription(QStringLiteral("What the running query is doing"));
    auto *pageLayout = static_cast<QBoxLayout *>(layout());
    pageLayout->addWidget(server);
    pageLayout->addWidget(summary);
    pageLayout->addWidget(memo, 1);
    pageLayout->addWidget(status);
    FServer = server;
    FMemo = memo;
    FSummary = summary;
    FStatus = status;
    FQuery = new TWhoIsQuery(this);
    FStatusTimer = new QTimer(this);
    FStatusTimer->setInterval(1000);

    connect(FQuery, &TWhoIsQuery::Asking, this,
            [this](const QString &protocol, const QString &server) { WhoIsQueryAsking(protocol, server); });
    connect(FQuery, &TWhoIsQuery::HopDone, this,
            [this](const TWhoIsHop &hop) { Guarded([this, &hop] { WhoIsQueryHopDone(hop); }); });
    connect(FQuery, &TWhoIsQuery::Finished, this,
            [this](const QList<TWhoIsHop> &hops) { Guarded([this, &hops] { WhoIsQueryFinished(hops); }); });
    connect(FStatusTimer, &QTimer::timeout, this, [this] { tmWhoIsStatusTimer(FStatusTimer); });
    // Escape stops a running query wherever the focus is in the window.
    auto *stopQuery = new QShortcut(QKeySequence(Qt::Key_Escape), window());
    connect(stopQuery, &QShortcut::activated, FQuery, &TWhoIsQuery::Stop);

    ShowBuiltControls(this);
    FSummary->hide(); // until an answer comes
    layout()->activate();
}

QLabel *TWhoIsPage::lblWhoIsServer()
{
    WhoIsQuery();
    return FServer;
}

TTextView *TWhoIsPage::memoWhoIs()
{
    WhoIsQuery();
    return FMemo;
}

QTextEdit *TWhoIsPage::memoWhoIsSummary()
{
    WhoIsQuery();
    return FSummary;
}

QLabel *TWhoIsPage::lblWhoIsStatus()
{
    WhoIsQuery();
    return FStatus;
}

TWhoIsQuery *TWhoIsPage::WhoIsQuery()
{
    if (!FQuery)
        Build();
    return FQuery;
}

void TWhoIsPage::LayOutHostRow()
{
    const int width = window()->width();
    FButton->move(width - FButton->width() - 20, FButton->y());
    FHost->resize(qMax(0, FButton->x() - FHost->x() - 1), FHost->height());
}

void TWhoIsPage::Ask(const QString &Text)
{
    FHost->setText(Text);
    if (WhoIsQuery()->Running()) {
        FAskWhenStopped = true;
        WhoIsQuery()->Stop();
        return;
    }
    Start();
}

// Starts a query on the worker, or stops the one that runs. The window goes
// on working meanwhile; the reply comes back in WhoIsQueryFinished.
void TWhoIsPage::btnWhoIsClick(QObject *)
{
    if (WhoIsQuery()->Running()) {
        WhoIsQuery()->Stop();
        return;
    }
    Start();
}

// A text that is no query is answered at once, in the memo, and reaches no
// server.
void TWhoIsPage::Start()
{
    memoWhoIs()->Clear();
    FHopsShown = 0;
    FLastRdapJson.clear();
    ShowSummary({});
    const TQueryText query = TQueryText::Parse(FHost->text());
    FAskedQuery = query;
    if (query.Kind() == TQueryText::qkNotAQuery) {
        memoWhoIs()->SetText(query.Refusal().toUtf8());
        return;
    }
    FComponent->SetDomain(FHost->text());
    WhoIsQuery()->Start(WhoIsJob ? WhoIsJob : DefaultJob(), query, FComponent->Deadline());
    ShowRunning(true);
}

void TWhoIsPage::edHostChange(QObject *)
{
    // A paste of several lines keeps its first; setText comes back here.
    const QString oneLine = THostText::OneLine(FHost->text());
    if (oneLine != FHost->text()) {
        FHost->setText(oneLine);
        if (!WhoIsQuery()->Running())
            lblWhoIsStatus()->setText(QStringLiteral("The text held a line break or a control character: only its first line is kept."));
        return;
    }
    FButton->setEnabled(WhoIsQuery()->Running() || !FHost->text().isEmpty());
    ShowServer();
}

void TWhoIsPage::edHostReturnPressed(QObject *)
{
    if (FButton->isEnabled() && !WhoIsQuery()->Running())
        btnWhoIsClick(FHost);
}

void TWhoIsPage::ShowServer()
{
    QString server;
    if (FComponent->AutoSelectServer())
        server = TWhoIsChain::FirstServerText(TQueryText::Parse(FHost->text()), FComponent->ServerList());
    else if (!FHost->text().isEmpty())
        server = FComponent->Host().isEmpty() ? FComponent->Address() : FComponent->Host();
    lblWhoIsServer()->setText(server.isEmpty() ? QString() : QStringLiteral(" Server: ") + server);
}

// The component's settings decide the query: with AutoSelectServer the chain
// starts at the server it chooses and follows the referrals; without it the
// query is one exchange with the server the component names.
TWhoIsJob TWhoIsPage::DefaultJob() const
{
    if (!FComponent->AutoSelectServer())
        return OneExchangeJob(*FComponent);
    TWhoIsChain chain;
    chain.CopySettings(*FComponent);
    return chain.Job();
}

void TWhoIsPage::WhoIsQueryAsking(const QString &Protocol, const QString &Server)
{
    FAskedServer = WhoIsReply::ServerName(Protocol, Server);
    FAskedSince = std::chrono::steady_clock::now();
    tmWhoIsStatusTimer(FStatusTimer);
}

void TWhoIsPage::tmWhoIsStatusTimer(QObject *)
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FAskedSince).count();
    ShowStatus(lblWhoIsStatus(), QStringLiteral("Asking %1\u2026 %2 s").arg(FAskedServer).arg(seconds),
               QStringLiteral("Asking %1\u2026").arg(FAskedServer));
}

// Each hop's text goes into the memo as soon as the hop has ended, under
// what is there, leaving the user's selection and scroll position alone.
void TWhoIsPage::WhoIsQueryHopDone(const TWhoIsHop &Hop)
{
    if (FAskWhenStopped)
        return;
    const QString text = WhoIsReply::HopText(Hop);
    memoWhoIs()->Append(FHopsShown == 0 ? text : WhoIsReply::HopSeparator + text);
    ++FHopsShown;
    if (Hop.Protocol == TWhoIsHop::Rdap && !Hop.Json.isEmpty())
        FLastRdapJson = Hop.Json;
}

// The hops not yet shown (a job may report none on the way) join the memo;
// a query that brought no answer also names its failures in a box. A query
// stopped to ask about something else gives way to that.
void TWhoIsPage::WhoIsQueryFinished(const QList<TWhoIsHop> &Hops)
{
    // Through edHostChange this also renews the server line: what IANA named
    // is remembered now, so the line may name a shorter way.
    ShowRunning(false);
    if (FAskWhenStopped) {
        FAskWhenStopped = false;
        Start();
        return;
    }
    for (qsizetype i = FHopsShown; i < Hops.size(); ++i)
        WhoIsQueryHopDone(Hops.at(i));
    FHopsShown = 0;
    if (WhoIsReply::NoAnswer(Hops))
        ShowMessageBox(WhoIsReply::FailureText(Hops), TMessageKind::Error);
    ShowSummary(Hops);
}

// While a query runs the button is Stop, the page shows the busy cursor and
// the status line counts the seconds.
void TWhoIsPage::ShowRunning(bool Running)
{
    FButton->setText(Running ? QStringLiteral("Stop") : QStringLiteral("..."));
    // "..." says nothing read aloud: the name says what a press does now.
    FButton->setAccessibleName(Running ? QStringLiteral("Stop") : QStringLiteral("Query"));
    FButton->setAccessibleDescription(Running ? QStringLiteral("Stop the running query, keeping what arrived")
                                              : QStringLiteral("Ask the WHOIS server about the host"));
    FButton->resize(Running ? FButton->fontMetrics().horizontalAdvance(FButton->text()) + 10 : 21,
                    FButton->height());
    LayOutHostRow();
    edHostChange(FHost);
    if (Running) {
        setCursor(Qt::BusyCursor);
        memoWhoIs()->viewport()->setCursor(Qt::BusyCursor);
        FAskedServer.clear();
        FAskedSince = std::chrono::steady_clock::now();
        FStatusTimer->start();
    } else {
        unsetCursor();
        memoWhoIs()->viewport()->setCursor(Qt::IBeamCursor);
        FStatusTimer->stop();
        ShowStatus(lblWhoIsStatus(), QString(), QString());
    }
}

// The last RDAP answer as the server sent it, for whoever wants more than the
// text the memo makes of it.
void TWhoIsPage::AddCopyRdapJson(QMenu *Menu)
{
    Menu->addSeparator();
    QAction *copy = Menu->addAction(QStringLiteral("Copy RDAP JSON"), this, [this] {
        // The bytes as they came, even where they are no UTF-8: whoever asks
        // for the JSON wants what the server sent, not a repaired copy.
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain"), FLastRdapJson);
        mime->setData(QStringLiteral("application/rdap+json"), FLastRdapJson);
        QGuiApplication::clipboard()->setMimeData(mime);
    });
    copy->setEnabled(!FLastRdapJson.isEmpty());
}

// The summary of the hops just shown; none for no hops. Each line keeps its
// tooltip: where the value came from, a status's code.
void TWhoIsPage::ShowSummary(const QList<TWhoIsHop> &Hops)
{
    FSummaryLines.clear();
    if (!Hops.isEmpty())
        FSummaryLines = TSummaryReader::Read(FAskedQuery, Hops).Lines(QLocale(), QDate::currentDate());
    QStringList text;
    for (const TWhoIsSummary::TLine &line : FSummaryLines)
        text << line.Line();
    memoWhoIsSummary()->setPlainText(text.join(u'\n'));
    FSummary->setVisible(!FSummaryLines.isEmpty());
    FitSummary();
}

// As high as its lines are at the page's width (long ones wrap), leaving the
// memo at least a few lines; only a summary taller than that scrolls.
void TWhoIsPage::FitSummary()
{
    QTextDocument *document = FSummary->document();
    document->setTextWidth(FSummary->viewport()->width() > 50 ? FSummary->viewport()->width() : width());
    const int most = qMax(40, height() - FServer->height() - FStatus->height() - FMemo->minimumSizeHint().height());
    FSummary->setFixedHeight(qMin(most, int(std::ceil(document->size().height()))));
    layout()->activate();
}

void TWhoIsPage::AddCopySummary(QMenu *Menu)
{
    QAction *copy = Menu->addAction(QStringLiteral("Copy summary"), this, [this] {
        QGuiApplication::clipboard()->setText(FSummary->toPlainText());
    });
    copy->setEnabled(!FSummaryLines.isEmpty());
}

bool TWhoIsPage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (FSummary && Watched == FSummary && Event->type() == QEvent::Resize && FSummary->isVisible()) {
        const auto *resize = static_cast<QResizeEvent *>(Event);
        if (resize->size().width() != resize->oldSize().width())
            FitSummary();
    }
    if (FSummary && Watched == FSummary->viewport() && Event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(Event);
        const int line = FSummary->cursorForPosition(help->pos()).blockNumber();
        const QString tip = line >= 0 && line < FSummaryLines.size() ? FSummaryLines.at(line).Tooltip : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, FSummary->viewport());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
