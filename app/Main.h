#pragma once

#include "app/WhoIsQuery.h"
#include "platform/listbox.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class TImageList;
class TPXOutlookbar;
class TPXWhoIs;
class TRunningText;
class TTextView;

// The main window: the search box, the copyright strip, the navigation bar and
// the pages with the lookup lists and the WhoIs page.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QGroupBox *gbSearch;
    QLabel *lblCode;
    QLineEdit *edCode;
    QLabel *lblName;
    QLineEdit *edName;
    QToolButton *btnAbout;
    QLabel *lblWhoIs;
    QLineEdit *edHost;
    QPushButton *btnWhoIs;
    TRunningText *rnLogo;
    TPXWhoIs *PXWhoIs;
    TPXOutlookbar *PXOutlookbar;
    std::unique_ptr<TImageList> ImageList;
    QSplitter *Splitter;
    QWidget *pnlData;
    QLabel *lblDescription;
    QStackedWidget *pcMode;
    QWidget *tsDomain;
    TListBox *lbDomain;
    QWidget *tsWhoIs;
    TTextView *memoWhoIs;
    QLabel *lblWhoIsStatus;
    // The query the WhoIs page runs on its worker; empty for one exchange
    // with the server PXWhoIs has chosen.
    TWhoIsJob WhoIsJob;
    TWhoIsQuery *WhoIsQuery;
    QWidget *tsUSStates;
    TListBox *lbUSStates;
    QWidget *tsCanadaStates;
    TListBox *lbCanadaStates;
    QWidget *tsRussiaStates;
    QLabel *lblRussia;
    TListBox *lbRussiaStates;
    QWidget *tsUkraineStates;
    QLabel *lblUkraine;
    TListBox *lbUkraineStates;
    QWidget *tsAustralia;
    QLabel *lblAustralia;
    TListBox *lbAustralia;
    QWidget *tsSouthAfrica;
    TListBox *lbSouthAfrica;
    QWidget *tsBrazilStates;
    QLabel *lblBrazil;
    TListBox *lbBrazilStates;
    QWidget *tsMexicoStates;
    TListBox *lbMexicoStates;
    QWidget *tsItaly;
    TListBox *lbItaly;
    QWidget *tsGermany;
    TListBox *lbGermany;
    QWidget *tsSwitzerland;
    TListBox *lbSwitzerland;
    QWidget *tsEngland;
    TListBox *lbEngland;
    QWidget *tsFrance;
    TListBox *lbFrance;
    QWidget *tsSpain;
    TListBox *lbSpain;
    QWidget *tsChina;
    TListBox *lbChina;

    void FormResize(QObject *Sender);
    void edCodeChange(QObject *Sender);
    void edNameChange(QObject *Sender);
    void btnAboutClick(QObject *Sender);
    void lbDomainDrawItem(TListBox *Control, int Index, const TRect &Rect, TOwnerDrawState State);
    void pcModeChange(QObject *Sender);
    void btnWhoIsClick(QObject *Sender);
    void edHostChange(QObject *Sender);
    void edHostReturnPressed(QObject *Sender);
    void WhoIsQueryAsking(const QString &Protocol, const QString &Server);
    void WhoIsQueryFinished(const QList<TWhoIsHop> &Hops);
    void tmWhoIsStatusTimer(QObject *Sender);
    void FormCreate(QObject *Sender);
    void lblLogoClick(QObject *Sender);
    void PXOutlookbarIconClick(QObject *Sender);

    // The caption of each page, in page order.
    QString PageCaption(int page) const;
    // The list box of a page: its first child control if that is a list box,
    // otherwise its second; nullptr on the WhoIs page.
    static TListBox *PageListBox(QWidget *page);
    static QString AboutText();
    static QString CopyrightLine();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateComponents();
    void CreateSearchBox();
    void CreateLogoStrip();
    void CreateOutlookbar();
    void FillOutlookbar();
    void CreateDataPanel();
    QWidget *AddPage(const char *pageName, const char *listName, const char *caption, TListBox **listBox,
                     const char *const *rows, int count, QLabel **creditLabel = nullptr,
                     const char *credit = nullptr);
    void ConnectHandlers();
    void Search(QLineEdit *edit, int column, QLineEdit *other);
    void ShowWhoIsRunning(bool running);

    QTimer *tmWhoIsStatus = nullptr;
    QString FAskedServer;
    std::chrono::steady_clock::time_point FAskedSince;

    bool FCentred = false;
};
