#include "app/Main.h"

#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "app/SubdivisionPages.h"
#include "app/WhoIsChain.h"
#include "app/WhoIsReply.h"
#include "components/OutLook.h"
#include "components/PXWhoIs.h"
#include "components/RunText.h"
#include "data/domains.h"
#include "data/flagcatalogue.h"
#include "data/lookuprow.h"
#include "data/subdivisions.h"
#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/edits.h"
#include "platform/focusframe.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/groupbox.h"
#include "platform/imagelist.h"
#include "platform/messagebox.h"
#include "platform/mnemonicguard.h"
#include "platform/splitter.h"
#include "platform/syscolors.h"
#include "platform/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <iterator>

namespace {

QStringList rowList(const char *const *rows, int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString::fromLatin1(rows[i]));
    return list;
}

void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

QLabel *newLabel(QWidget *parent, const char *name, const char *caption, int x, int y, int w, int h)
{
    auto *label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(x, y, w, h);
    return label;
}

QLineEdit *newEdit(QWidget *parent, const char *name, int x, int y, int w, int h, bool upperCase)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, w, h);
    setColour(edit, QPalette::Base, SysColor::InfoBk());
    setColour(edit, QPalette::Text, SysColor::InfoText());
    if (upperCase)
        edit->setValidator(new TUpperCaseValidator(edit));
    TMnemonicGuard::Attach(edit);
    return edit;
}

// Blanks and control characters removed at both ends.
QString trimmedControls(QStringView text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

// The child controls of a page in the order a page lists them: the labels,
// which have no window of their own, first, then the windowed controls.
QList<QWidget *> childControls(QWidget *page)
{
    QList<QWidget *> labels;
    QList<QWidget *> windowed;
    for (QObject *child : page->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            (qobject_cast<QLabel *>(widget) ? labels : windowed).append(widget);
    }
    return labels + windowed;
}

// On a page already on show, the layout would show controls built late only
// from the event loop: show and place them now, so that the page paints
// complete the first time.
void showBuiltControls(QWidget *page)
{
    for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->show();
    page->layout()->activate();
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    CreateComponents();
    SetUpKeyboard();
    SetUpAccessibleNames();
    ConnectHandlers();
    Guarded([this] { FormCreate(this); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateComponents()
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(FormFont());
    setWindowIcon(QIcon(MaskedByCornerColour(LoadBitmap(QStringLiteral("MAINICON")))));
    resize(549, 339);

    CreateSearchBox();

    CreateLogoStrip();

    PXWhoIs = new TPXWhoIs(this);
    PXWhoIs->setObjectName(QStringLiteral("PXWhoIs"));
    PXWhoIs->SetPort(43);
    PXWhoIs->SetClientType(ctBlocking);
    PXWhoIs->SetKeepConnection(false);
    PXWhoIs->SetAutoSelectServer(true);
    PXWhoIs->SetServerList(TPXWhoIs::BuiltInServerList());

    ImageList = std::make_unique<TImageList>(30, 18);
    CreateOutlookbar();

    Splitter = new TSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(3);
    Splitter->setChildrenCollapsible(false);

    CreateDataPanel();

    // The bar keeps its width when the window grows; the data panel takes the rest.
    Splitter->addWidget(PXOutlookbar);
    Splitter->addWidget(pnlData);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    PXOutlookbar->setMinimumWidth(30);
    pnlData->setMinimumWidth(30);
    Splitter->setSizes({100, 446});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gbSearch);
    layout->addWidget(rnLogo);
    layout->addWidget(Splitter, 1);
    // The window sets no minimum size of its own.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    setTabOrder(edCode, edName);
    setTabOrder(edName, edHost);
    setTabOrder(edHost, btnWhoIs);
    setTabOrder(btnWhoIs, PXOutlookbar);
    QWidget *previous = PXOutlookbar;
    for (int page = 0; page < pcMode->count(); ++page) {
        if (TListBox *listBox = PageListBox(pcMode->widget(page))) {
            setTabOrder(previous, listBox);
            previous = listBox;
        }
    }
}

void TfrmMain::CreateSearchBox()
{
    gbSearch = new TGroupBox(QStringLiteral(" Search "), this);
    gbSearch->setObjectName(QStringLiteral("gbSearch"));
    gbSearch->setFixedHeight(52);

    lblCode = newLabel(gbSearch, "lblCode", "by Code:", 32, 24, 49, 13);
    edCode = newEdit(gbSearch, "edCode", 88, 20, 57, 21, true);
    lblCode->setBuddy(edCode);
    lblName = newLabel(gbSearch, "lblName", "by Name:", 152, 24, 57, 13);
    edName = newEdit(gbSearch, "edName", 216, 20, 257, 21, true);

    btnAbout = new QToolButton(gbSearch);
    btnAbout->setObjectName(QStringLiteral("btnAbout"));
    btnAbout->setAutoRaise(true);
    btnAbout->setGeometry(8, 21, 20, 20);
    btnAbout->setIconSize(QSize(16, 16));
    btnAbout->setIcon(QIcon(MaskedByCornerColour(LoadBitmap(QStringLiteral("BTNABOUT")))));
    btnAbout->setToolTip(QStringLiteral("About"));
    btnAbout->setFocusPolicy(Qt::NoFocus);

    lblWhoIs = newLabel(gbSearch, "lblWhoIs", "Host:", 32, 24, 49, 13);
    lblWhoIs->setVisible(false);
    edHost = newEdit(gbSearch, "edHost", 88, 20, 49, 21, false);
    edHost->setVisible(false);
    lblWhoIs->setBuddy(edHost);

    btnWhoIs = new QPushButton(QStringLiteral("..."), gbSearch);
    btnWhoIs->setObjectName(QStringLiteral("btnWhoIs"));
    btnWhoIs->setGeometry(432, 20, 21, 21);
    btnWhoIs->setFont(StoredFont(QStringLiteral("MS Sans Serif"), -13, true));
    btnWhoIs->setEnabled(false);
    btnWhoIs->setVisible(false);
    btnWhoIs->setAutoDefault(false);
    btnWhoIs->setDefault(false);
}

void TfrmMain::CreateOutlookbar()
{
    PXOutlookbar = new TPXOutlookbar(this);
    PXOutlookbar->setObjectName(QStringLiteral("PXOutlookbar"));
    PXOutlookbar->resize(100, 267);
    PXOutlookbar->SetAllowEditing(false);
    const QFont barFont = FormFont();
    PXOutlookbar->SetButtonFont(barFont);
    PXOutlookbar->SetButtonFontColor(clWhite);
    PXOutlookbar->SetIconFont(barFont);
    PXOutlookbar->SetIconFontColor(clWhite);
    PXOutlookbar->SetColor(SysColor::BehindWhiteText(SysColor::BtnShadow()));
    PXOutlookbar->SetFrameStyle(bvLowered);
    PXOutlookbar->SetImages(ImageList.get());
    PXOutlookbar->SetScrollDelay(5);
    PXOutlookbar->SetSelectedButton(-1);
    PXOutlookbar->SetSelectedIcon(-1);
    PXOutlookbar->SetSmoothScrolling(false);
    PXOutlookbar->SetSpacing(10);
    PXOutlookbar->SetTopSpacing(4);
    PXOutlookbar->SetWordWrap(true);
    PXOutlookbar->OnIconClick = [this](QObject *sender) { PXOutlookbarIconClick(sender); };
}

void TfrmMain::CreateLogoStrip()
{
    rnLogo = new TRunningText(this);
    rnLogo->setObjectName(QStringLiteral("rnLogo"));
    rnLogo->setFixedHeight(20);
    rnLogo->SetActive(false);
    rnLogo->SetDirect(diRightToLeft);
    rnLogo->SetStyleLabel(slNormal);
    rnLogo->SetNumRepeat(0);
    rnLogo->SetContinuous(true);
    rnLogo->SetSteps(100);
    rnLogo->SetSpeed(200);
    rnLogo->SetLayout(tlCenter);
    rnLogo->SetAlignment(taLeftJustify);
    rnLogo->SetFont(FormFont());
    rnLogo->SetFontColor(SysColor::ReadableOn(clTeal, rnLogo->Color(), 3.0));
    rnLogo->setCursor(Qt::PointingHandCursor);
    rnLogo->SetCaption(CopyrightLine());
    rnLogo->setToolTip(QString::fromLatin1(ProgramInfo::HomePage));
}

QString TfrmMain::CopyrightLine()
{
    return QStringLiteral("%1 - Copyright (c) %2 %3 - %4")
        .arg(QString::fromLatin1(ProgramInfo::Title), QString::fromLatin1(ProgramInfo::Years),
             QString::fromLatin1(ProgramInfo::Author), QString::fromLatin1(ProgramInfo::HomePage));
}

void TfrmMain::CreateDataPanel()
{
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));

    lblDescription = new QLabel(pnlData);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setFixedHeight(20);
    lblDescription->setAutoFillBackground(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblDescription->setFont(FormFont(true));
    setColour(lblDescription, QPalette::Window, SysColor::AppWorkSpace());
    setColour(lblDescription, QPalette::WindowText, clWhite);

    pcMode = new QStackedWidget(pnlData);
    pcMode->setObjectName(QStringLiteral("pcMode"));

    auto *layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lblDescription);
    layout->addWidget(pcMode, 1);

    tsDomain = AddListPage("tsDomain", "Domains");
    lbDomain = AddList(tsDomain, "lbDomain", DomainRows, DomainRowCount);
    CreateWhoIsPage();
    for (const TSubdivisionPage &page : SubdivisionPages)
        AddListPage(page.Page, page.Caption);
    // The first paint shows only the domain page; the WhoIs page and a
    // subdivision page build their controls when they first show, so that
    // start-up does not pay for them.
    connect(pcMode, &QStackedWidget::currentChanged, this, [this](int page) {
        if (pcMode->widget(page) == tsWhoIs)
            WhoIsQuery();
        else if (page >= FirstSubdivisionPage)
            SubdivisionList(page - FirstSubdivisionPage);
    });
}

void TfrmMain::CreateWhoIsPage()
{
    tsWhoIs = new QWidget;
    tsWhoIs->setObjectName(QStringLiteral("tsWhoIs"));
    tsWhoIs->setWindowTitle(QStringLiteral("Who Is"));
    auto *whoIsLayout = new QVBoxLayout(tsWhoIs);
    whoIsLayout->setContentsMargins(0, 0, 0, 0);
    whoIsLayout->setSpacing(0);
    pcMode->addWidget(tsWhoIs);
}

void TfrmMain::BuildWhoIsPage()
{
    auto *memo = new TTextView(tsWhoIs);
    memo->setObjectName(QStringLiteral("memoWhoIs"));
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(StoredFont(QStringLiteral("Courier"), -13));
    setColour(memo, QPalette::Base, SysColor::InfoBk());
    setColour(memo, QPalette::Text, SysColor::InfoText());
    // Reached with Tab after the bar, like the lists of the other pages.
    memo->setFocusPolicy(Qt::StrongFocus);
    memo->OnContextMenu = [this](QMenu *menu) { AddCopyRdapJson(menu); };
    setTabOrder(PXOutlookbar, memo);
    memo->setAccessibleName(QStringLiteral("WHOIS reply"));
    // The server the next query asks first, above the memo so that it
    // covers none of the reply.
    auto *server = new QLabel(tsWhoIs);
    server->setObjectName(QStringLiteral("lblWhoIsServer"));
    server->setFixedHeight(18);
    server->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The running query's server and time, under the memo.
    auto *status = new QLabel(tsWhoIs);
    status->setObjectName(QStringLiteral("lblWhoIsStatus"));
    status->setFixedHeight(20);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->setTextFormat(Qt::PlainText);
    auto *whoIsLayout = static_cast<QBoxLayout *>(tsWhoIs->layout());
    whoIsLayout->addWidget(server);
    whoIsLayout->addWidget(memo, 1);
    whoIsLayout->addWidget(status);
    FWhoIs = {server, memo, status, new TWhoIsQuery(this)};
    tmWhoIsStatus = new QTimer(this);
    tmWhoIsStatus->setInterval(1000);
    ConnectWhoIsHandlers();

    showBuiltControls(tsWhoIs);
}

QLabel *TfrmMain::lblWhoIsServer()
{
    WhoIsQuery();
    return FWhoIs.Server;
}

TTextView *TfrmMain::memoWhoIs()
{
    WhoIsQuery();
    return FWhoIs.Memo;
}

QLabel *TfrmMain::lblWhoIsStatus()
{
    WhoIsQuery();
    return FWhoIs.Status;
}

TWhoIsQuery *TfrmMain::WhoIsQuery()
{
    if (!FWhoIs.Query)
        BuildWhoIsPage();
    return FWhoIs.Query;
}

// A page for one list box and, on some pages, a credit label under it. The
// page's caption is kept as its window title.
QWidget *TfrmMain::AddListPage(const char *pageName, const char *caption)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    page->setWindowTitle(QString::fromLatin1(caption));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcMode->addWidget(page);
    return page;
}

TListBox *TfrmMain::AddList(QWidget *page, const char *listName, const char *const *rows, int count)
{
    auto *list = new TListBox(page);
    list->setObjectName(QString::fromLatin1(listName));
    list->SetColor(SysColor::InfoBk());
    list->SetFontColor(SysColor::InfoText());
    list->setAccessibleName(page->windowTitle());
    list->OnRowFields = [](const QString &row) { return LookupRow::Fields(row); };
    list->setFont(StoredFont(QStringLiteral("Courier New"), -13));
    list->SetItemHeight(20);
    list->SetItems(rowList(rows, count));
    list->OnDrawItem = [this](TListBox *control, int index, const TRect &rect, TOwnerDrawState state) {
        lbDomainDrawItem(control, index, rect, state);
    };
    static_cast<QBoxLayout *>(page->layout())->addWidget(list, 1);
    return list;
}

void TfrmMain::BuildSubdivisionPage(int index)
{
    const TSubdivisionPage &entry = SubdivisionPages[index];
    const TLookupList &rows = SubdivisionLists[index];
    QWidget *page = SubdivisionPage(index);
    TPageControls &controls = FSubdivisionControls[index];
    controls.List = AddList(page, entry.List, rows.Rows, rows.Count);

    if (entry.CreditLabel) {
        auto *label = new QLabel(QString::fromLatin1(entry.Credit), page);
        label->setObjectName(QString::fromLatin1(entry.CreditLabel));
        label->setFixedHeight(20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setFont(StoredFont(QStringLiteral("Small Fonts"), -9));
        setColour(label, QPalette::WindowText, SysColor::ReadableOn(clGray, page->palette().color(QPalette::Window), 3.0));
        page->layout()->addWidget(label);
        controls.Credit = label;
    }

    showBuiltControls(page);
    setTabOrder(PXOutlookbar, controls.List);
}

QWidget *TfrmMain::SubdivisionPage(int index) const
{
    return pcMode->widget(FirstSubdivisionPage + index);
}

TListBox *TfrmMain::SubdivisionList(int index)
{
    if (!FSubdivisionControls[index].List)
        BuildSubdivisionPage(index);
    return FSubdivisionControls[index].List;
}

QLabel *TfrmMain::SubdivisionCredit(int index)
{
    SubdivisionList(index);
    return FSubdivisionControls[index].Credit;
}

void TfrmMain::ConnectHandlers()
{
    connect(edCode, &QLineEdit::textChanged, this, [this] { Guarded([this] { edCodeChange(edCode); }); });
    connect(edName, &QLineEdit::textChanged, this, [this] { Guarded([this] { edNameChange(edName); }); });
    connect(edHost, &QLineEdit::textChanged, this, [this] { Guarded([this] { edHostChange(edHost); }); });
    connect(btnAbout, &QToolButton::clicked, this, [this] { Guarded([this] { btnAboutClick(btnAbout); }); });
    rnLogo->OnClick = [this](QObject *) { lblLogoClick(rnLogo); };
    connect(btnWhoIs, &QPushButton::clicked, this, [this] { Guarded([this] { btnWhoIsClick(btnWhoIs); }); });
    // A double click and Enter both activate a row.
    connect(lbDomain, &QAbstractItemView::activated, this, [this] { Guarded([this] { lbDomainDblClick(lbDomain); }); });
    connect(edHost, &QLineEdit::returnPressed, this, [this] { Guarded([this] { edHostReturnPressed(edHost); }); });
}

void TfrmMain::ConnectWhoIsHandlers()
{
    connect(FWhoIs.Query, &TWhoIsQuery::Asking, this,
            [this](const QString &protocol, const QString &server) { WhoIsQueryAsking(protocol, server); });
    connect(FWhoIs.Query, &TWhoIsQuery::Finished, this,
            [this](const QList<TWhoIsHop> &hops) { Guarded([this, &hops] { WhoIsQueryFinished(hops); }); });
    connect(tmWhoIsStatus, &QTimer::timeout, this, [this] { tmWhoIsStatusTimer(tmWhoIsStatus); });
    // Escape stops a running query wherever the focus is.
    auto *stopQuery = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stopQuery, &QShortcut::activated, FWhoIs.Query, &TWhoIsQuery::Stop);
}

// Every page and the About box can be reached from the keyboard: the About
// button and the bar take the focus in the Tab order, the labels carry
// mnemonics for their edits, and F1 opens About.
void TfrmMain::SetUpKeyboard()
{
    lblCode->setText(QStringLiteral("by &Code:"));
    lblName->setText(QStringLiteral("by &Name:"));
    lblName->setBuddy(edName);
    lblWhoIs->setText(QStringLiteral("&Host:"));

    btnAbout->setFocusPolicy(Qt::StrongFocus);
    TFocusFrame::Attach(btnAbout);
    PXOutlookbar->setFocusPolicy(Qt::StrongFocus);
    // After the search edits, so that the code edit keeps the first focus.
    setTabOrder(btnWhoIs, btnAbout);
    setTabOrder(btnAbout, PXOutlookbar);

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { Guarded([this] { btnAboutClick(btnAbout); }); });
}

// What a screen reader announces: each edit by its label, the buttons by what
// they do, the strip by its text.
void TfrmMain::SetUpAccessibleNames()
{
    const auto labelName = [](const QLabel *label) {
        return label->text().remove(u'&').remove(u':').trimmed();
    };
    gbSearch->setAccessibleName(gbSearch->title().trimmed());
    edCode->setAccessibleName(labelName(lblCode));
    edName->setAccessibleName(labelName(lblName));
    edHost->setAccessibleName(labelName(lblWhoIs));
    btnAbout->setAccessibleName(QStringLiteral("About"));
    btnWhoIs->setAccessibleName(QStringLiteral("Query"));
    btnWhoIs->setAccessibleDescription(QStringLiteral("Ask the WHOIS server about the host"));
    rnLogo->setAccessibleName(rnLogo->Caption());
    PXOutlookbar->setAccessibleName(QStringLiteral("Pages"));
    pcMode->setAccessibleName(QStringLiteral("Page"));
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Guarded([this] { FormResize(this); });
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (FCentred)
        return;
    FCentred = true;
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmMain::FormCreate(QObject *)
{
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(ProgramInfo::Title));
    setWindowTitle(QString::fromLatin1(ProgramInfo::Title));

    FillOutlookbar();
    PXOutlookbar->SetSelectedButton(0);
    PXOutlookbar->SetSelectedIcon(0);
    PXOutlookbarIconClick(PXOutlookbar);
}

// The bar's two buttons and their icons, one icon for each page in page order,
// each showing a bitmap appended to the image list in the same order.
void TfrmMain::FillOutlookbar()
{
    struct Icon { const char *caption; const char *bitmap; };
    static const Icon general[] = {
        {"Domain list", "MAIN_DOMAINS"},
        {"WhoIs service", "MAIN_WHOIS"},
    };
    static_assert(std::size(general) == FirstSubdivisionPage, "one icon for each page before the subdivisions");
    const auto addIcon = [this](TPXBarItems *button, const char *caption, const char *bitmap) {
        TPXBarItem *icon = button->Add();
        icon->SetCaption(QString::fromLatin1(caption));
        icon->SetImageIndex(ImageList->Add(LoadBitmap(QString::fromLatin1(bitmap))));
    };
    TPXBarItems *button = PXOutlookbar->AddButton();
    button->SetCaption(QStringLiteral("General"));
    for (const Icon &icon : general)
        addIcon(button, icon.caption, icon.bitmap);
    button = PXOutlookbar->AddButton();
    button->SetCaption(QStringLiteral("Countries"));
    for (const TSubdivisionPage &page : SubdivisionPages)
        addIcon(button, page.BarCaption, page.BarBitmap);
}

void TfrmMain::FormResize(QObject *)
{
    const int W = width();
    edName->resize(qMax(0, W - edName->x() - 20), edName->height());
    btnWhoIs->move(W - btnWhoIs->width() - 20, btnWhoIs->y());
    edHost->resize(qMax(0, btnWhoIs->x() - edHost->x() - 1), edHost->height());
}

void TfrmMain::edCodeChange(QObject *)
{
    Search(edCode, LookupRow::CodeColumn, edName);
}

void TfrmMain::edNameChange(QObject *)
{
    Search(edName, LookupRow::NameColumn, edCode);
}

void TfrmMain::Search(QLineEdit *edit, int column, QLineEdit *other)
{
    QWidget *page = pcMode->currentWidget();
    if (page == tsWhoIs)
        return;
    TListBox *listBox = PageListBox(page);

    {
        const QSignalBlocker detached(other);
        other->clear();
    }
    if (!listBox)
        return;

    const int match = LookupRow::FirstMatch(listBox->Items(), column, edit->text());
    if (match >= 0)
        listBox->SetItemIndex(match);
}

void TfrmMain::btnAboutClick(QObject *)
{
    ShowMessageBox(AboutText());
}

QString TfrmMain::AboutText()
{
    return QStringLiteral("%1\n%2\n\n"
                          "Copyright (c) %3 %2.\n"
                          "This program is free software, released under the MIT License;\n"
                          "see the LICENSE file that comes with it.\n\n"
                          "Flag pictures converted from region-flags, svg-country-flags and\n"
                          "Openclipart (public domain) and flag-icon (MIT License, see\n"
                          "LICENSES/flag-icon-MIT.txt); icons and other drawings by %2.\n\n"
                          "Home page: %4")
        .arg(QString::fromLatin1(ProgramInfo::Title), QString::fromLatin1(ProgramInfo::Author),
             QString::fromLatin1(ProgramInfo::Years), QString::fromLatin1(ProgramInfo::HomePage));
}

void TfrmMain::lbDomainDrawItem(TListBox *Control, int Index, const TRect &Rect, TOwnerDrawState)
{
    TCanvas &canvas = *Control->Canvas();
    canvas.FillRect(Rect);
    canvas.BrushStyle = TBrushStyle::bsClear;

    const QString row = Control->Items().value(Index);
    const int number = LookupRow::FlagNumber(row);
    const QStringView text = QStringView(row).mid(LookupRow::NumberWidth);

    QString picture;
    if (number > 0) {
        picture = QString::fromLatin1(RowFlagName(row));
    } else {
        const int subdivision = pcMode->currentIndex() - FirstSubdivisionPage;
        if (subdivision >= 0 && SubdivisionPages[subdivision].RegionPrefix) {
            const TSubdivisionPage &page = SubdivisionPages[subdivision];
            picture = QString::fromLatin1(page.RegionPrefix) + trimmedControls(text.left(page.RegionCodeLength));
        }
    }
    if (!picture.isEmpty())
        canvas.Draw(Rect.Left + 2, Rect.Top, LoadBitmap(picture));

    canvas.TextOut(Rect.Left + 36, Rect.Top, text.toString());
}

void TfrmMain::pcModeChange(QObject *)
{
    QWidget *page = pcMode->currentWidget();
    lblCode->setVisible(page != tsWhoIs);
    edCode->setVisible(lblCode->isVisibleTo(gbSearch));
    lblName->setVisible(lblCode->isVisibleTo(gbSearch));
    edName->setVisible(lblCode->isVisibleTo(gbSearch));

    lblWhoIs->setVisible(!lblCode->isVisibleTo(gbSearch));
    edHost->setVisible(lblWhoIs->isVisibleTo(gbSearch));
    btnWhoIs->setVisible(lblWhoIs->isVisibleTo(gbSearch));

    if (lblWhoIs->isVisibleTo(gbSearch))
        edHost->setFocus();

    lblDescription->setText(QStringLiteral(" ") + PageCaption(pcMode->currentIndex()));
}

void TfrmMain::edHostChange(QObject *)
{
    btnWhoIs->setEnabled(WhoIsQuery()->Running() || !edHost->text().isEmpty());
    ShowWhoIsServer();
}

void TfrmMain::ShowWhoIsServer()
{
    QString server;
    if (PXWhoIs->AutoSelectServer())
        server = TWhoIsChain::FirstServerText(edHost->text(), PXWhoIs->ServerList());
    else if (!edHost->text().isEmpty())
        server = PXWhoIs->Host().isEmpty() ? PXWhoIs->Address() : PXWhoIs->Host();
    lblWhoIsServer()->setText(server.isEmpty() ? QString() : QStringLiteral(" Server: ") + server);
}

// A row's code is a top-level domain: ask about it on the WhoIs page.
void TfrmMain::lbDomainDblClick(QObject *)
{
    const QString row = lbDomain->Items().value(lbDomain->ItemIndex());
    const QString code = row.mid(LookupRow::CodeColumn - 1, LookupRow::NameColumn - LookupRow::CodeColumn);
    if (code.trimmed().isEmpty())
        return;
    PXOutlookbar->SetSelectedButton(0);
    PXOutlookbar->SetSelectedIcon(pcMode->indexOf(tsWhoIs));
    PXOutlookbarIconClick(PXOutlookbar);
    edHost->setText(code.trimmed().toLower());
    btnWhoIsClick(btnWhoIs);
}

void TfrmMain::edHostReturnPressed(QObject *)
{
    if (btnWhoIs->isEnabled() && !WhoIsQuery()->Running())
        btnWhoIsClick(edHost);
}

// Starts a query on the worker, or stops the one that runs. The window goes
// on working meanwhile; the reply comes back in WhoIsQueryFinished.
void TfrmMain::btnWhoIsClick(QObject *)
{
    if (WhoIsQuery()->Running()) {
        WhoIsQuery()->Stop();
        return;
    }
    memoWhoIs()->Clear();
    FLastRdapJson.clear();
    PXWhoIs->SetDomain(edHost->text());
    const TWhoIsJob job = WhoIsJob ? WhoIsJob : DefaultWhoIsJob();
    WhoIsQuery()->Start(job, edHost->text(), PXWhoIs->Deadline());
    ShowWhoIsRunning(true);
}

// The component's settings decide the query: with AutoSelectServer the chain
// starts at the server it chooses and follows the referrals; without it the
// query is one exchange with the server the component names.
TWhoIsJob TfrmMain::DefaultWhoIsJob() const
{
    if (!PXWhoIs->AutoSelectServer())
        return OneExchangeJob(*PXWhoIs);
    TWhoIsChain chain;
    chain.CopySettings(*PXWhoIs);
    return chain.Job();
}

void TfrmMain::WhoIsQueryAsking(const QString &Protocol, const QString &Server)
{
    FAskedServer = WhoIsReply::ServerName(Protocol, Server);
    FAskedSince = std::chrono::steady_clock::now();
    tmWhoIsStatusTimer(tmWhoIsStatus);
}

void TfrmMain::tmWhoIsStatusTimer(QObject *)
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FAskedSince).count();
    lblWhoIsStatus()->setText(QStringLiteral("Asking %1\u2026 %2 s").arg(FAskedServer).arg(seconds));
}

// A query whose only server failed shows the error in a box and leaves the
// memo empty; anything else goes into the memo, from its first line.
void TfrmMain::WhoIsQueryFinished(const QList<TWhoIsHop> &Hops)
{
    // Through edHostChange this also renews the server line: what IANA named
    // is remembered now, so the line may name a shorter way.
    ShowWhoIsRunning(false);
    if (WhoIsReply::IsLoneFailure(Hops))
        ShowMessageBox(Hops.first().Error, TMessageKind::Error);
    else
        memoWhoIs()->SetText(WhoIsReply::MemoText(Hops));
    for (const TWhoIsHop &hop : Hops)
        if (hop.Protocol == TWhoIsHop::Rdap && !hop.Json.isEmpty())
            FLastRdapJson = hop.Json;
}

// While a query runs the button is Stop, the page shows the busy cursor and
// the status line counts the seconds.
void TfrmMain::ShowWhoIsRunning(bool running)
{
    btnWhoIs->setText(running ? QStringLiteral("Stop") : QStringLiteral("..."));
    btnWhoIs->resize(running ? btnWhoIs->fontMetrics().horizontalAdvance(btnWhoIs->text()) + 10 : 21,
                     btnWhoIs->height());
    FormResize(this);
    edHostChange(edHost);
    if (running) {
        tsWhoIs->setCursor(Qt::BusyCursor);
        memoWhoIs()->viewport()->setCursor(Qt::BusyCursor);
        FAskedServer.clear();
        FAskedSince = std::chrono::steady_clock::now();
        tmWhoIsStatus->start();
    } else {
        tsWhoIs->unsetCursor();
        memoWhoIs()->viewport()->setCursor(Qt::IBeamCursor);
        tmWhoIsStatus->stop();
        lblWhoIsStatus()->clear();
    }
}

// The last RDAP answer as the server sent it, for whoever wants more than the
// text the memo makes of it.
void TfrmMain::AddCopyRdapJson(QMenu *Menu)
{
    Menu->addSeparator();
    QAction *copy = Menu->addAction(QStringLiteral("Copy RDAP JSON"), this, [this] {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(FLastRdapJson));
    });
    copy->setEnabled(!FLastRdapJson.isEmpty());
}

void TfrmMain::lblLogoClick(QObject *)
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProgramInfo::HomePage)));
}

void TfrmMain::PXOutlookbarIconClick(QObject *)
{
    const int button = PXOutlookbar->SelectedButton();
    const int icon = PXOutlookbar->SelectedIcon();
    const int page = button == 0 ? icon : FirstSubdivisionPage + icon;
    pcMode->setCurrentIndex(page);
    pcModeChange(pcMode);
}

QString TfrmMain::PageCaption(int page) const
{
    QWidget *widget = pcMode->widget(page);
    return widget ? widget->windowTitle() : QString();
}

TListBox *TfrmMain::PageListBox(QWidget *page)
{
    if (!page)
        return nullptr;
    const QList<QWidget *> controls = childControls(page);
    if (!controls.isEmpty())
        if (auto *listBox = qobject_cast<TListBox *>(controls.first()))
            return listBox;
    return controls.size() > 1 ? qobject_cast<TListBox *>(controls.at(1)) : nullptr;
}
