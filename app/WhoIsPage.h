#pragma once

#include "query/Summary.h"
#include "query/WhoIsQuery.h"

#include <QByteArray>
#include <QWidget>

#include <chrono>

class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QPushButton;
class QTimer;
class TPXWhoIs;
class TTextView;

// The WhoIs page: the host row of the search box, the server line above the
// memo, the memo, the status line under it, and the query that runs on a
// worker meanwhile. Every way of asking (the button, Enter in the host edit,
// a row of a list) comes through Ask or btnWhoIsClick; Escape stops.
//
// The page is there from the start, empty; its own controls and the worker
// are built the first time it shows, or when one of them is asked for.
class TWhoIsPage : public QWidget
{
    Q_OBJECT

public:
    // Component supplies the server list, port, time limits and reply cap;
    // the host row lives in the form's search box.
    TWhoIsPage(TPXWhoIs *Component, QLineEdit *Host, QPushButton *Button,
               QWidget *parent = nullptr);
    ~TWhoIsPage() override;

    // The query the page runs on its worker; empty for the one the component's
    // settings make (the referral chain, or one exchange with its server).
    TWhoIsJob WhoIsJob;

    QLabel *lblWhoIsServer();
    TTextView *memoWhoIs();
    QLabel *lblWhoIsStatus();
    // The summary of the last answer above the memo: hidden while there is none.
    QTextEdit *memoWhoIsSummary();
    const QList<TWhoIsSummary::TLine> &SummaryLines() const { return FSummaryLines; }
    TWhoIsQuery *WhoIsQuery();

    // Puts Text into the host edit and asks about it, stopping a query that
    // still runs.
    void Ask(const QString &Text);
    // Where Tab comes from onto the memo: the widget before it.
    void SetTabPredecessor(QWidget *Widget) { FTabPredecessor = Widget; }
    // Places the host row's edit and button for the search box's width.
    void LayOutHostRow();

    void btnWhoIsClick(QObject *Sender);
    void edHostChange(QObject *Sender);
    void edHostReturnPressed(QObject *Sender);
    void WhoIsQueryAsking(const QString &Protocol, const QString &Server);
    void WhoIsQueryHopDone(const TWhoIsHop &Hop);
    void WhoIsQueryFinished(const QList<TWhoIsHop> &Hops);
    void tmWhoIsStatusTimer(QObject *Sender);

private:
    void Build();
    void Start();
    void ShowServer();
    void ShowRunning(bool Running);
    TWhoIsJob DefaultJob() const;
    void AddCopyRdapJson(QMenu *Menu);
    void AddCopySummary(QMenu *Menu);
    void ShowSummary(const QList<TWhoIsHop> &Hops);
    void FitSummary();
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    TPXWhoIs *FComponent;
    QLineEdit *FHost;
    QPushButton *FButton;
    QWidget *FTabPredecessor = nullptr;

    QLabel *FServer = nullptr;
    TTextView *FMemo = nullptr;
    QTextEdit *FSummary = nullptr;
    QList<TWhoIsSummary::TLine> FSummaryLines;
    TQueryText FAskedQuery;
    QLabel *FStatus = nullptr;
    TWhoIsQuery *FQuery = nullptr;
    QTimer *FStatusTimer = nullptr;
    // Asked while a query was still running: asked once that one has ended.
    bool FAskWhenStopped = false;
    QString FAskedServer;
    std::chrono::steady_clock::time_point FAskedSince;
    QByteArray FLastRdapJson; // the last RDAP answer shown, as received
    qsizetype FHopsShown = 0; // hops of the running query already in the memo
};
