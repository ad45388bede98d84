#include "app/Main.h"

#include "app/ProgramInfo.h"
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
#include "platform/fonts.h"
#include "platform/imagelist.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"
#include "platform/textview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
    if (upperCase)
        edit->setValidator(new TUpperCaseValidator(edit));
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

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
{
    CreateComponents();
    ConnectHandlers();
    Guarded([this] { FormCreate(this); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateComponents()
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(StoredFont(QStringLiteral("MS Sans Serif"), -11));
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

    Splitter = new QSplitter(Qt::Horizontal, this);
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
    gbSearch = new QGroupBox(QStringLiteral(" Search "), this);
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
    const QFont barFont = StoredFont(QStringLiteral("MS Sans Serif"), -11);
    PXOutlookbar->SetButtonFont(barFont);
    PXOutlookbar->SetButtonFontColor(clWhite);
    PXOutlookbar->SetIconFont(barFont);
    PXOutlookbar->SetIconFontColor(clWhite);
    PXOutlookbar->SetColor(SysColor::BtnShadow());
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
    rnLogo->SetFont(StoredFont(QStringLiteral("MS Sans Serif"), -11));
    rnLogo->SetFontColor(clTeal);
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
    lblDescription->setFont(StoredFont(QStringLiteral("MS Sans Serif"), -11, true));
    setColour(lblDescription, QPalette::Window, SysColor::AppWorkSpace());
    setColour(lblDescription, QPalette::WindowText, clWhite);

    pcMode = new QStackedWidget(pnlData);
    pcMode->setObjectName(QStringLiteral("pcMode"));

    auto *layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lblDescription);
    layout->addWidget(pcMode, 1);

    const TLookupList *lists = SubdivisionLists;
    tsDomain = AddPage("tsDomain", "lbDomain", "Domains", &lbDomain, DomainRows, DomainRowCount);

    tsWhoIs = new QWidget;
    tsWhoIs->setObjectName(QStringLiteral("tsWhoIs"));
    tsWhoIs->setWindowTitle(QStringLiteral("Who Is"));
    memoWhoIs = new TTextView(tsWhoIs);
    memoWhoIs->setObjectName(QStringLiteral("memoWhoIs"));
    memoWhoIs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoWhoIs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoWhoIs->setFont(StoredFont(QStringLiteral("Courier"), -13));
    memoWhoIs->setFocusPolicy(Qt::ClickFocus);
    setColour(memoWhoIs, QPalette::Base, SysColor::InfoBk());
    // The running query's server and time, under the memo.
    lblWhoIsStatus = new QLabel(tsWhoIs);
    lblWhoIsStatus->setObjectName(QStringLiteral("lblWhoIsStatus"));
    lblWhoIsStatus->setFixedHeight(20);
    lblWhoIsStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblWhoIsStatus->setTextFormat(Qt::PlainText);
    auto *whoIsLayout = new QVBoxLayout(tsWhoIs);
    whoIsLayout->setContentsMargins(0, 0, 0, 0);
    whoIsLayout->setSpacing(0);
    whoIsLayout->addWidget(memoWhoIs, 1);
    whoIsLayout->addWidget(lblWhoIsStatus);
    pcMode->addWidget(tsWhoIs);

    WhoIsQuery = new TWhoIsQuery(this);
    tmWhoIsStatus = new QTimer(this);
    tmWhoIsStatus->setInterval(1000);

    tsUSStates = AddPage("tsUSStates", "lbUSStates", "US States", &lbUSStates, lists[0].Rows, lists[0].Count);
    tsCanadaStates = AddPage("tsCanadaStates", "lbCanadaStates", "Canada States", &lbCanadaStates, lists[1].Rows, lists[1].Count);
    tsRussiaStates = AddPage("tsRussiaStates", "lbRussiaStates", "Russia", &lbRussiaStates, lists[2].Rows, lists[2].Count, &lblRussia,
                             "Regions of Russia: list supplied by the Quillon contributors");
    tsUkraineStates = AddPage("tsUkraineStates", "lbUkraineStates", "Ukraine", &lbUkraineStates, lists[3].Rows, lists[3].Count, &lblUkraine,
                              "Regions of Ukraine: list supplied by the Quillon contributors");
    tsAustralia = AddPage("tsAustralia", "lbAustralia", "Australia", &lbAustralia, lists[4].Rows, lists[4].Count, &lblAustralia,
                          "States and territories of Australia: list supplied by the Quillon contributors");
    tsSouthAfrica = AddPage("tsSouthAfrica", "lbSouthAfrica", "South Africa", &lbSouthAfrica, lists[5].Rows, lists[5].Count);
    tsBrazilStates = AddPage("tsBrazilStates", "lbBrazilStates", "Brazil States", &lbBrazilStates, lists[6].Rows, lists[6].Count, &lblBrazil,
                             "States of Brazil: list supplied by the Quillon contributors");
    tsMexicoStates = AddPage("tsMexicoStates", "lbMexicoStates", "Mexico States", &lbMexicoStates, lists[7].Rows, lists[7].Count);
    tsItaly = AddPage("tsItaly", "lbItaly", "Italy", &lbItaly, lists[8].Rows, lists[8].Count);
    tsGermany = AddPage("tsGermany", "lbGermany", "Germany states", &lbGermany, lists[9].Rows, lists[9].Count);
    tsSwitzerland = AddPage("tsSwitzerland", "lbSwitzerland", "Switzerland cantons", &lbSwitzerland, lists[10].Rows, lists[10].Count);
    tsEngland = AddPage("tsEngland", "lbEngland", "England counties and regions", &lbEngland, lists[11].Rows, lists[11].Count);
    tsFrance = AddPage("tsFrance", "lbFrance", "France", &lbFrance, lists[12].Rows, lists[12].Count);
    tsSpain = AddPage("tsSpain", "lbSpain", "Spain provinces", &lbSpain, lists[13].Rows, lists[13].Count);
    tsChina = AddPage("tsChina", "lbChina", "China: provinces, regions and municipalities", &lbChina, lists[14].Rows, lists[14].Count);
}

// A page holding one list box, and optionally a credit label under it. The
// page's caption is kept as its window title.
QWidget *TfrmMain::AddPage(const char *pageName, const char *listName, const char *caption, TListBox **listBox, const char *const *rows, int count,
                           QLabel **creditLabel, const char *credit)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    page->setWindowTitle(QString::fromLatin1(caption));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *list = new TListBox(page);
    list->setObjectName(QString::fromLatin1(listName));
    list->SetColor(SysColor::InfoBk());
    list->setFont(StoredFont(QStringLiteral("Courier New"), -13));
    list->SetItemHeight(20);
    list->SetItems(rowList(rows, count));
    list->OnDrawItem = [this](TListBox *control, int index, const TRect &rect, TOwnerDrawState state) {
        lbDomainDrawItem(control, index, rect, state);
    };
    layout->addWidget(list, 1);
    *listBox = list;

    if (creditLabel) {
        auto *label = new QLabel(QString::fromLatin1(credit), page);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(caption).section(u' ', 0, 0));
        label->setFixedHeight(20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setFont(StoredFont(QStringLiteral("Small Fonts"), -9));
        setColour(label, QPalette::WindowText, clGray);
        layout->addWidget(label);
        *creditLabel = label;
    }

    pcMode->addWidget(page);
    return page;
}

void TfrmMain::ConnectHandlers()
{
    connect(edCode, &QLineEdit::textChanged, this, [this] { Guarded([this] { edCodeChange(edCode); }); });
    connect(edName, &QLineEdit::textChanged, this, [this] { Guarded([this] { edNameChange(edName); }); });
    connect(edHost, &QLineEdit::textChanged, this, [this] { Guarded([this] { edHostChange(edHost); }); });
    connect(btnAbout, &QToolButton::clicked, this, [this] { Guarded([this] { btnAboutClick(btnAbout); }); });
    rnLogo->OnClick = [this](QObject *) { lblLogoClick(rnLogo); };
    connect(btnWhoIs, &QPushButton::clicked, this, [this] { Guarded([this] { btnWhoIsClick(btnWhoIs); }); });
    connect(edHost, &QLineEdit::returnPressed, this, [this] { Guarded([this] { edHostReturnPressed(edHost); }); });
    connect(WhoIsQuery, &TWhoIsQuery::Asking, this,
            [this](const QString &protocol, const QString &server) { WhoIsQueryAsking(protocol, server); });
    connect(WhoIsQuery, &TWhoIsQuery::Finished, this,
            [this](const QList<TWhoIsHop> &hops) { Guarded([this, &hops] { WhoIsQueryFinished(hops); }); });
    connect(tmWhoIsStatus, &QTimer::timeout, this, [this] { tmWhoIsStatusTimer(tmWhoIsStatus); });
    // Escape stops a running query wherever the focus is.
    auto *stopQuery = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stopQuery, &QShortcut::activated, WhoIsQuery, &TWhoIsQuery::Stop);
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
    static const Icon countries[] = {
        {"USA states", "USA"}, {"Canada", "CANADA"}, {"Russia", "RUSSIAN"}, {"Ukraine", "UKRAINE"},
        {"Australia", "AUSTRALIA"}, {"South Africa", "SOUTHAFRICA"}, {"Brazil", "BRAZIL"},
        {"Mexico", "MEXICO"}, {"Italy", "ITALIAN"}, {"Germany", "GERMAN"}, {"Switzerland", "SWITZELAND"},
        {"England", "ENGLAND"}, {"France", "FRENCH"}, {"Spain", "SPANISH"}, {"China", "CHINA"},
    };
    const auto addButton = [this](const char *caption, const Icon *icons, int count) {
        TPXBarItems *button = PXOutlookbar->AddButton();
        button->SetCaption(QString::fromLatin1(caption));
        for (int i = 0; i < count; ++i) {
            TPXBarItem *icon = button->Add();
            icon->SetCaption(QString::fromLatin1(icons[i].caption));
            icon->SetImageIndex(ImageList->Add(LoadBitmap(QString::fromLatin1(icons[i].bitmap))));
        }
    };
    addButton("General", general, int(std::size(general)));
    addButton("Countries", countries, int(std::size(countries)));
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

// Selects the first row of the page's list whose text from `column` on begins
// with the edit's text, the row's letters a to z taken as upper case.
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

    const QString typed = edit->text();
    const qsizetype length = typed.size();
    const QStringList &rows = listBox->Items();
    for (int i = 0; i < rows.size(); ++i) {
        const QStringView piece = QStringView(rows[i]).mid(column - 1, length);
        if (piece.size() != length)
            continue;
        qsizetype k = 0;
        for (; k < length; ++k) {
            QChar c = piece[k];
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
            if (c != typed[k])
                break;
        }
        if (k == length) {
            listBox->SetItemIndex(i);
            return;
        }
    }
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
        picture = QString::fromLatin1(FlagName(number));
    } else {
        QWidget *page = pcMode->currentWidget();
        if (page == tsBrazilStates)
            picture = QStringLiteral("BRAZ_") + text.left(2).toString();
        else if (page == tsAustralia)
            picture = QStringLiteral("AUS_") + trimmedControls(text.left(3));
        else if (page == tsCanadaStates)
            picture = QStringLiteral("CAN_") + trimmedControls(text.left(3));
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
    btnWhoIs->setEnabled(WhoIsQuery->Running() || !edHost->text().isEmpty());
}

void TfrmMain::edHostReturnPressed(QObject *)
{
    if (btnWhoIs->isEnabled() && !WhoIsQuery->Running())
        btnWhoIsClick(edHost);
}

// Starts a query on the worker, or stops the one that runs. The window goes
// on working meanwhile; the reply comes back in WhoIsQueryFinished.
void TfrmMain::btnWhoIsClick(QObject *)
{
    if (WhoIsQuery->Running()) {
        WhoIsQuery->Stop();
        return;
    }
    memoWhoIs->Clear();
    PXWhoIs->SetDomain(edHost->text());
    const TWhoIsJob job = WhoIsJob ? WhoIsJob : OneExchangeJob(*PXWhoIs);
    WhoIsQuery->Start(job, edHost->text(), PXWhoIs->Deadline());
    ShowWhoIsRunning(true);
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
    lblWhoIsStatus->setText(QStringLiteral("Asking %1\u2026 %2 s").arg(FAskedServer).arg(seconds));
}

// A query whose only server failed shows the error in a box and leaves the
// memo empty; anything else goes into the memo, from its first line.
void TfrmMain::WhoIsQueryFinished(const QList<TWhoIsHop> &Hops)
{
    ShowWhoIsRunning(false);
    if (WhoIsReply::IsLoneFailure(Hops))
        ShowMessageBox(Hops.first().Error, TMessageKind::Error);
    else
        memoWhoIs->SetText(WhoIsReply::MemoText(Hops));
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
        memoWhoIs->viewport()->setCursor(Qt::BusyCursor);
        FAskedServer.clear();
        FAskedSince = std::chrono::steady_clock::now();
        tmWhoIsStatus->start();
    } else {
        tsWhoIs->unsetCursor();
        memoWhoIs->viewport()->setCursor(Qt::IBeamCursor);
        tmWhoIsStatus->stop();
        lblWhoIsStatus->clear();
    }
}

void TfrmMain::lblLogoClick(QObject *)
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProgramInfo::HomePage)));
}

void TfrmMain::PXOutlookbarIconClick(QObject *)
{
    const int button = PXOutlookbar->SelectedButton();
    const int icon = PXOutlookbar->SelectedIcon();
    const int page = button == 0 ? icon : icon + 2;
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
