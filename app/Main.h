#pragma once

#include "app/WhoIsPage.h"
#include "data/subdivisions.h"
#include "platform/listbox.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TImageList;
class TPXOutlookbar;
class TPXWhoIs;
class TRunningText;
class TTextView;
class TTldPage;
class TTodayLine;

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
    TWhoIsPage *WhoIsPage = nullptr;
    QWidget *tsWhoIs = nullptr;
    // The line of today under the domain list.
    TTodayLine *lblDomainToday = nullptr;
    // The page of today's top-level domains, after the subdivision pages; its
    // list is built the first time it shows.
    TTldPage *tsTlds = nullptr;

    // The WhoIs page's controls and worker, built the first time the page
    // shows or one of them is asked for.
    QLabel *lblWhoIsServer() { return WhoIsPage->lblWhoIsServer(); }
    TTextView *memoWhoIs() { return WhoIsPage->memoWhoIs(); }
    QLabel *lblWhoIsStatus() { return WhoIsPage->lblWhoIsStatus(); }
    TWhoIsQuery *WhoIsQuery() { return WhoIsPage->WhoIsQuery(); }

    // The fifteen subdivision pages, in page order (SubdivisionPages). Each page
    // is there from the start, empty; its list and credit label are built the
    // first time the page shows, or when asked for here.
    QWidget *SubdivisionPage(int index) const;
    TListBox *SubdivisionList(int index);
    QLabel *SubdivisionCredit(int index);
    TTodayLine *SubdivisionToday(int index);

    QWidget *tsUSStates() const { return SubdivisionPage(0); }
    TListBox *lbUSStates() { return SubdivisionList(0); }
    QWidget *tsCanadaStates() const { return SubdivisionPage(1); }
    TListBox *lbCanadaStates() { return SubdivisionList(1); }
    QWidget *tsRussiaStates() const { return SubdivisionPage(2); }
    QLabel *lblRussia() { return SubdivisionCredit(2); }
    TListBox *lbRussiaStates() { return SubdivisionList(2); }
    QWidget *tsUkraineStates() const { return SubdivisionPage(3); }
    QLabel *lblUkraine() { return SubdivisionCredit(3); }
    TListBox *lbUkraineStates() { return SubdivisionList(3); }
    QWidget *tsAustralia() const { return SubdivisionPage(4); }
    QLabel *lblAustralia() { return SubdivisionCredit(4); }
    TListBox *lbAustralia() { return SubdivisionList(4); }
    QWidget *tsSouthAfrica() const { return SubdivisionPage(5); }
    TListBox *lbSouthAfrica() { return SubdivisionList(5); }
    QWidget *tsBrazilStates() const { return SubdivisionPage(6); }
    QLabel *lblBrazil() { return SubdivisionCredit(6); }
    TListBox *lbBrazilStates() { return SubdivisionList(6); }
    QWidget *tsMexicoStates() const { return SubdivisionPage(7); }
    TListBox *lbMexicoStates() { return SubdivisionList(7); }
    QWidget *tsItaly() const { return SubdivisionPage(8); }
    TListBox *lbItaly() { return SubdivisionList(8); }
    QWidget *tsGermany() const { return SubdivisionPage(9); }
    TListBox *lbGermany() { return SubdivisionList(9); }
    QWidget *tsSwitzerland() const { return SubdivisionPage(10); }
    TListBox *lbSwitzerland() { return SubdivisionList(10); }
    QWidget *tsEngland() const { return SubdivisionPage(11); }
    TListBox *lbEngland() { return SubdivisionList(11); }
    QWidget *tsFrance() const { return SubdivisionPage(12); }
    TListBox *lbFrance() { return SubdivisionList(12); }
    QWidget *tsSpain() const { return SubdivisionPage(13); }
    TListBox *lbSpain() { return SubdivisionList(13); }
    QWidget *tsChina() const { return SubdivisionPage(14); }
    TListBox *lbChina() { return SubdivisionList(14); }

    void FormResize(QObject *Sender);
    void edCodeChange(QObject *Sender);
    void edNameChange(QObject *Sender);
    void btnAboutClick(QObject *Sender);
    void lbDomainDrawItem(TListBox *Control, int Index, const TRect &Rect, TOwnerDrawState State);
    void pcModeChange(QObject *Sender);
    void btnWhoIsClick(QObject *Sender) { WhoIsPage->btnWhoIsClick(Sender); }
    void edHostChange(QObject *Sender) { WhoIsPage->edHostChange(Sender); }
    void lbDomainDblClick(QObject *Sender);
    void edSearchReturnPressed(QObject *Sender);
    void WhoIsQueryFinished(const QList<TWhoIsHop> &Hops) { WhoIsPage->WhoIsQueryFinished(Hops); }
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
    TTodayLine *AddTodayLine(QWidget *page, TListBox *list);
    void ShowRowToday(TListBox *list);
    void ShowSearchMiss(QLineEdit *edit);
    void AskWhoIsAbout(const QString &code);
    void BuildTldPage();
    void CreateComponents();
    void CreateSearchBox();
    void CreateLogoStrip();
    void CreateOutlookbar();
    void FillOutlookbar();
    void CreateDataPanel();
    QWidget *AddListPage(const char *pageName, const char *caption);
    TListBox *AddList(QWidget *page, const char *listName, const char *const *rows, int count);
    void BuildSubdivisionPage(int index);
    void ConnectHandlers();
    void SetUpKeyboard();
    void SetUpAccessibleNames();
    void Search(QLineEdit *edit, int column, QLineEdit *other);

    bool FCentred = false;
    struct TPageControls
    {
        TListBox *List = nullptr;
        QLabel *Credit = nullptr;
        TTodayLine *Today = nullptr;
    };
    TPageControls FSubdivisionControls[SubdivisionListCount];
    // The TLD that Enter in a search edit asks WHOIS about: the one the last
    // search found though no row has it; empty for none.
    QString FSearchAskCode;
};
