// The main window as stored: its title, layout, the resize rule of the search
// box, the About box, and how the list rows are drawn.
#include "formfixture.h"

#include "app/SubdivisionPages.h"
#include "app/TldPage.h"
#include "platform/bitmaps.h"
#include "platform/exceptions.h"
#include "platform/guarded.h"
#include "platform/messagebox.h"
#include "platform/syscolors.h"
#include "platform/textview.h"
#include "components/RunText.h"

#include <QDesktopServices>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace {

// Positions are mapped to the form's own top-left corner, so widgets nested at different depths,
// such as an edit inside the search box and a page inside the splitter, can be compared with one
// table of rectangles. mapTo requires `form` to be an ancestor of `w`.
QRect boundsInForm(QWidget *form, QWidget *w)
{
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

// The image of one row of a list, as the list draws it.
QImage renderedRow(TListBox *listBox, int row)
{
    // Scrolling comes first because visualRect depends on the scroll position: a row further down
    // would have a rectangle outside the viewport, and the grab would hold none of its drawing.
    listBox->scrollTo(listBox->model()->index(row, 0));
    const QRect rect = listBox->visualRect(listBox->model()->index(row, 0));
    // RGB32 makes each pixel opaque, so it compares equal to a plain system colour. The flag
    // bitmaps are converted to the same format before they are compared with a row.
    return listBox->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// The leftmost column of the image holding a pixel that differs from `background`.
int firstInkColumn(const QImage &image, QColor background, int fromX = 0)
{
    // Columns form the outer loop, so the first differing pixel found is the leftmost one whatever
    // its height. Callers pass `fromX` to skip a picture that would otherwise count as ink.
    for (int x = fromX; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != background)
                return x;
    // An image of pure background gives -1, which fails the callers' lower bounds such as `ink >=
    // 36`, so a row with no text cannot pass.
    return -1;
}

// Catches what the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name, given as the string "open", so it has to remain a
    // slot that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The slots work on the `form` and page helpers inherited from TFormTest. A slot ending in `_data`
// fills the table for the slot of the same name, which then runs once per row.
class tst_mainform : public TFormTest
{
    Q_OBJECT

private slots:
    void startsWithTitleAndDomainPage();
    void storedLayoutAtStoredSize_data();
    void storedLayoutAtStoredSize();
    void resizeKeepsSearchBoxFitted_data();
    void resizeKeepsSearchBoxFitted();
    void pagesInOrderWithCaptions();
    void focusAndPageChangesSelectNoRow();
    void aboutBoxNamesProgramLicenceAndHomePage();
    void handlerExceptionShowsMessageAndGoesOn();
    void logoStripShowsCopyrightAndOpensHomePage();
    void rowTextStartsAt36WithoutPicture_data();
    void rowTextStartsAt36WithoutPicture();
    void selectedRowIsHighlightedOverFullWidth();
    void rowWithPictureDrawsItThenText_data();
    void rowWithPictureDrawsItThenText();

private:
};

void tst_mainform::startsWithTitleAndDomainPage()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Quillon v1.8"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Quillon v1.8"));
    QCOMPARE(form->pcMode->currentWidget(), form->tsDomain);
    QCOMPARE(form->lblDescription->text(), QStringLiteral(" Domains"));
    QVERIFY(form->edCode->isVisible());
    QVERIFY(form->edName->isVisible());
    // The code and name fields share the search box with the host field and its button. The two
    // sets take turns, so on the domain page the host set has to be hidden.
    QVERIFY(!form->edHost->isVisible());
    QVERIFY(!form->btnWhoIs->isVisible());
    QVERIFY(!form->btnWhoIs->isEnabled());
    QCOMPARE(form->lbDomain->Count(), 268);
    QCOMPARE(form->lbDomain->ItemIndex(), -1);
    QCOMPARE(form->gbSearch->title(), QStringLiteral(" Search "));
    QCOMPARE(form->lblCode->buddy(), form->edCode);
    QCOMPARE(form->lblWhoIs->buddy(), form->edHost);
}

// The rectangles tile the form without gaps. Across, the bar's 100, the splitter handle's 3 and
// the data panel's 446 make 549. Down, 52 for the search box, 20 for the strip and 267 for the
// rest make 339; inside the panel, the 20 high description leaves 247 for the pages. Changing one
// size means changing its neighbours too.
void tst_mainform::storedLayoutAtStoredSize_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QRect>("bounds"); // in the form's client coordinates
    QTest::newRow("gbSearch") << "gbSearch" << QRect(0, 0, 549, 52);
    QTest::newRow("rnLogo") << "rnLogo" << QRect(0, 52, 549, 20);
    QTest::newRow("PXOutlookbar") << "PXOutlookbar" << QRect(0, 72, 100, 267);
    QTest::newRow("pnlData") << "pnlData" << QRect(103, 72, 446, 267);
    QTest::newRow("lblDescription") << "lblDescription" << QRect(103, 72, 446, 20);
    QTest::newRow("pcMode") << "pcMode" << QRect(103, 92, 446, 247);
    QTest::newRow("lblCode") << "lblCode" << QRect(32, 24, 49, 13);
    QTest::newRow("edCode") << "edCode" << QRect(88, 20, 57, 21);
    QTest::newRow("lblName") << "lblName" << QRect(152, 24, 57, 13);
    QTest::newRow("edName") << "edName" << QRect(216, 20, 313, 21);
    QTest::newRow("btnAbout") << "btnAbout" << QRect(8, 21, 20, 20);
    // This is the same rectangle as lblCode, and edHost starts where edCode does. The overlap is
    // intended, since only one of the two sets shows at a time.
    QTest::newRow("lblWhoIs") << "lblWhoIs" << QRect(32, 24, 49, 13);
    QTest::newRow("edHost") << "edHost" << QRect(88, 20, 419, 21);
    QTest::newRow("btnWhoIs") << "btnWhoIs" << QRect(508, 20, 21, 21);
}

void tst_mainform::storedLayoutAtStoredSize()
{
    QFETCH(QString, component);
    QFETCH(QRect, bounds);
    // The table holds for this size only, so the size is checked first; a form opened at another
    // size fails here and not as a puzzling offset in one component.
    QCOMPARE(form->size(), QSize(549, 339));
    // The lookup goes by object name and also finds hidden widgets, which is how the host field is
    // measured while the domain page is on show.
    auto *widget = form->findChild<QWidget *>(component);
    QVERIFY(widget);
    QCOMPARE(boundsInForm(form.get(), widget), bounds);
    QCOMPARE(form->Splitter->handleWidth(), 3);
}

// Each expected value is the client width less a fixed amount: 236 for the name field, 41 for the
// button's left edge, 130 for the host field. At 649 that gives 413, 608 and 519.
void tst_mainform::resizeKeepsSearchBoxFitted_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("buttonLeft");
    QTest::addColumn<int>("hostWidth");
    QTest::newRow("stored width") << 549 << 313 << 508 << 419;
    QTest::newRow("100 wider") << 649 << 413 << 608 << 519;
    // Here the subtraction goes below zero for both fields, 120 - 236 = -116 and 120 - 130 = -10,
    // and the widths have to stop at 0. The button's left edge is still positive, 120 - 41 = 79.
    QTest::newRow("narrower than the margins") << 120 << 0 << 79 << 0;
}

void tst_mainform::resizeKeepsSearchBoxFitted()
{
    QFETCH(int, clientWidth);
    QFETCH(int, nameWidth);
    QFETCH(int, buttonLeft);
    QFETCH(int, hostWidth);
    form->resize(clientWidth, 339);
    // The window system may apply a new size later, so this waits for the width before anything
    // that depends on it is read.
    QTRY_COMPARE(form->width(), clientWidth);
    QCOMPARE(form->edName->width(), nameWidth);
    QCOMPARE(form->btnWhoIs->x(), buttonLeft);
    QCOMPARE(form->edHost->width(), hostWidth);
    // What does not follow the window stays put.
    QCOMPARE(form->edCode->geometry(), QRect(88, 20, 57, 21));
    QCOMPARE(form->edName->x(), 216);
    QCOMPARE(form->edHost->x(), 88);
    QCOMPARE(form->btnAbout->geometry(), QRect(8, 21, 20, 20));
    QCOMPARE(form->lblName->geometry(), QRect(152, 24, 57, 13));
}

void tst_mainform::pagesInOrderWithCaptions()
{
    // Captions are collected in page order: the two fixed pages at 0 and 1, then the subdivision
    // table, then the top-level domain page, which has to come last, at index 17.
    QStringList captions = {"Domains", "Who Is"};
    for (const TSubdivisionPage &page : SubdivisionPages)
        captions << QString::fromLatin1(page.Caption);
    captions << QStringLiteral("Top-level domains");
    QCOMPARE(form->pcMode->count(), 18);
    for (int page = 0; page < captions.size(); ++page)
        QCOMPARE(form->PageCaption(page), captions[page]);
    // A page without a list gives null, so callers of PageListBox have to expect that on the Who
    // Is page.
    QCOMPARE(TfrmMain::PageListBox(form->tsWhoIs), nullptr);
    QCOMPARE(form->pcMode->widget(17), form->tsTlds);
    QCOMPARE(TfrmMain::PageListBox(form->tsDomain), form->lbDomain);
    for (int i = 0; i < SubdivisionListCount; ++i) {
        const TSubdivisionPage &entry = SubdivisionPages[i];
        TListBox *list = form->SubdivisionList(i);
        // Table entry i sits on page i + 2, after the two fixed pages: entry 0 is page 2. Both the
        // page and the list are checked by object name, so a table out of step with the form
        // fails.
        QCOMPARE(form->SubdivisionPage(i), form->pcMode->widget(i + 2));
        QCOMPARE(form->SubdivisionPage(i)->objectName(), QString::fromLatin1(entry.Page));
        QCOMPARE(list->objectName(), QString::fromLatin1(entry.List));
        QCOMPARE(TfrmMain::PageListBox(form->SubdivisionPage(i)), list);
        QCOMPARE(list->Items().size(), SubdivisionLists[i].Count);
        QLabel *credit = form->SubdivisionCredit(i);
        // Not every page needs a credit label. Where the accessor gives null, the table's name has
        // to be null or empty, since both make a string equal to QString().
        QCOMPARE(credit ? credit->objectName() : QString(), QString::fromLatin1(entry.CreditLabel));
    }
    QCOMPARE(form->lbRussiaStates()->objectName(), QStringLiteral("lbRussiaStates"));
    QCOMPARE(form->lblBrazil()->objectName(), QStringLiteral("lblBrazil"));
    QCOMPARE(form->tsChina()->objectName(), QStringLiteral("tsChina"));
    QCOMPARE(form->lblAustralia()->parentWidget(), form->tsAustralia());
    QCOMPARE(form->lblAustralia()->height(), 20);
    // The memo is read-only: typing into it changes nothing.
    form->memoWhoIs()->SetText(QStringLiteral("reply"));
    QTest::keyClicks(form->memoWhoIs(), "typed");
    QCOMPARE(form->memoWhoIs()->Text(), QStringLiteral("reply"));
}

void tst_mainform::focusAndPageChangesSelectNoRow()
{
    // Qt's item views make a row current when they gain keyboard focus and have none. The list
    // must not turn that into a selection, so ItemIndex has to stay at -1 after focus arrives by
    // Tab.
    form->lbDomain->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->lbDomain->hasFocus());
    QCOMPARE(form->lbDomain->ItemIndex(), -1);
    showPage(*form, 10);
    form->lbItaly()->setFocus(Qt::TabFocusReason);
    QCOMPARE(form->lbItaly()->ItemIndex(), -1);
    // The contrast to the checks above: a key press by the user does select. Which row it lands on
    // is left open.
    QTest::keyClick(form->lbItaly(), Qt::Key_Down);
    QVERIFY(form->lbItaly()->ItemIndex() >= 0);
}

void tst_mainform::aboutBoxNamesProgramLicenceAndHomePage()
{
    QStringList shown;
    // The handler takes the place of a real message box, which would otherwise wait for somebody
    // to close it. Each box adds two strings, so a size of 2 below also proves that the box came
    // up exactly once.
    SetMessageBoxHandler([&](TMessageKind, const QString &caption, const QString &text) {
        shown << caption << text;
    });
    QTest::mouseClick(form->btnAbout, Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], QStringLiteral("Quillon v1.8"));
    const QStringList lines = shown[1].split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("Quillon v1.8"));
    QCOMPARE(lines.at(1), QStringLiteral("The Quillon developers"));
    QVERIFY(shown[1].contains(QStringLiteral("MIT License")));
    QVERIFY(shown[1].contains(QStringLiteral("https://quillon.example.org/")));
    QVERIFY(shown[1].contains(QStringLiteral("flag-icon (MIT License")));
    QVERIFY(shown[1].contains(QStringLiteral("IANA root zone records of April 2025, via whoisserver-world 1.0.31 (ISC)")));
    QVERIFY(shown[1].contains(QStringLiteral("freewhois 1.2.6 (MIT License")));
}

void tst_mainform::handlerExceptionShowsMessageAndGoesOn()
{
    QString message;
    SetMessageBoxHandler([&](TMessageKind kind, const QString &, const QString &text) {
        QCOMPARE(kind, TMessageKind::Error);
        message = text;
    });
    // The exception must not leave Guarded. It has to arrive at the handler as an error box with
    // the exception's own text, after which control comes back here and typing a code still finds
    // its row.
    Guarded([] { throw Exception(QStringLiteral("Socket error: refused")); });
    QCOMPARE(message, QStringLiteral("Socket error: refused"));
    QTest::keyClicks(form->edCode, "GB");
    QCOMPARE(selectedRow(form->lbDomain), QStringLiteral("  1GB   United Kingdom"));
}

void tst_mainform::logoStripShowsCopyrightAndOpensHomePage()
{
    TRunningText *strip = form->rnLogo;
    // The strip has to stand still, or the picture grabbed further down would depend on the moment
    // it was taken.
    QVERIFY(!strip->Active());
    QCOMPARE(strip->Direct(), diRightToLeft);
    QCOMPARE(strip->Steps(), 100);
    QCOMPARE(strip->Speed(), 200);
    QVERIFY(strip->Continuous());
    QCOMPARE(strip->Layout(), tlCenter);
    QCOMPARE(strip->Alignment(), taLeftJustify);
    QCOMPARE(strip->FontColor(), clTeal);
    QCOMPARE(strip->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(strip->Caption().contains(QStringLiteral("The Quillon developers")));
    QVERIFY(strip->Caption().contains(QStringLiteral("https://quillon.example.org/")));

    // The standing text is teal, from the left edge, in the strip's middle rows.
    const QImage image = strip->grab().toImage();
    // The bounds start inside out, left and top at the far edges and bottom at -1, so the first
    // ink pixel sets them all. With no ink they keep these values and the checks below fail.
    int inkLeft = image.width(), inkTop = image.height(), inkBottom = -1;
    bool teal = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != strip->Color()) {
                inkLeft = qMin(inkLeft, x);
                inkTop = qMin(inkTop, y);
                inkBottom = qMax(inkBottom, y);
                // One pixel of pure teal is enough. Smoothed glyph edges blend with the
                // background, so asking for teal everywhere would fail on correct text.
                teal = teal || image.pixelColor(x, y) == clTeal;
            }
    QVERIFY(teal);
    QVERIFY2(inkLeft < 4, qPrintable(QString::number(inkLeft)));
    QVERIFY(inkTop >= 2 && inkBottom <= 17);
    // The strip's 20 rows run from 0 to 19, so centred ink has a top and bottom that add up to 19,
    // as 4 and 15 do. A difference of 4 in the sum lets the centre be two rows off, which leaves
    // room for fonts.
    QVERIFY(qAbs((inkTop + inkBottom) - 19) <= 4);

    UrlCatcher catcher;
    // While this is registered, https addresses go to the catcher and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(400, 10));
    // The handler is removed before the checks. A failed check returns at once and destroys the
    // catcher, which must not still be registered by then.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://quillon.example.org/"))});
    QCOMPARE(form->pcMode->currentWidget(), form->tsDomain);
}

void tst_mainform::rowTextStartsAt36WithoutPicture_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::newRow("domain row without flag number") << 0 << 1;
    QTest::newRow("US row with no code") << 2 << 2;
    QTest::newRow("Italy name-only row") << 10 << 0;
}

void tst_mainform::rowTextStartsAt36WithoutPicture()
{
    QFETCH(int, page);
    QFETCH(int, row);
    showPage(*form, page);
    TListBox *listBox = listOnShow(*form);
    const QImage image = renderedRow(listBox, row);
    QCOMPARE(image.height(), 20);
    const QColor background = SysColor::InfoBk();
    QCOMPARE(image.pixelColor(0, 0), background);
    // The text from the code field on starts at 36; blanks before a name take their width.
    const QString text = listBox->Items().at(row).mid(3);
    // The first three characters, the number field, are already cut off. What trimming removes is
    // then the blank code field: with five blanks before a name, the text is expected at 36 plus
    // the width of five spaces. A row with a code has none and starts at 36.
    const int blanks = int(text.size() - text.trimmed().size());
    const int textLeft = 36 + QFontMetrics(listBox->font()).horizontalAdvance(QString(blanks, u' '));
    const int ink = firstInkColumn(image, background);
    // Two pixels of slack cover the small gap a font may leave before its first glyph.
    QVERIFY2(ink >= textLeft && ink <= textLeft + 2, qPrintable(QString::number(ink)));
}

void tst_mainform::selectedRowIsHighlightedOverFullWidth()
{
    form->lbDomain->SetItemIndex(1);
    const QImage image = renderedRow(form->lbDomain, 1);
    const QColor highlight = SysColor::Highlight();
    QCOMPARE(image.pixelColor(1, 10), highlight);
    // Column 33 lies between the picture area and the text, and 19 is the last of the row's 20
    // lines. A highlight drawn only behind the text would miss this point.
    QCOMPARE(image.pixelColor(33, 19), highlight);
    QCOMPARE(image.pixelColor(image.width() - 2, 10), highlight);
    const int ink = firstInkColumn(image, highlight);
    QVERIFY2(ink >= 36 && ink <= 38, qPrintable(QString::number(ink)));

    // The next row is drawn as well, to show that the highlight stays with the selected one.
    const QImage unselected = renderedRow(form->lbDomain, 2);
    QCOMPARE(unselected.pixelColor(unselected.width() - 2, 10), SysColor::InfoBk());
}

void tst_mainform::rowWithPictureDrawsItThenText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("picture");
    QTest::newRow("domain flag by number") << 0 << " 22AD   Andorra" << "ANDORRA";
    QTest::newRow("shared flag number") << 0 << "134MM   Myanmar" << "MYANMAR";
    QTest::newRow("Mauritania by number") << 0 << "136MR   Mauritania" << "MAURITANIA";
    // This row and the one before both start with 136 but expect different pictures, so the number
    // alone cannot decide which flag is drawn.
    QTest::newRow("Mauritius, which carries Mauritania's number") << 0 << "136MU   Mauritius" << "MAURITIUS";
    QTest::newRow("US state by number") << 2 << "202AL   Alabama" << "USALABAMA";
    QTest::newRow("Washington DC") << 2 << "255WA   Washington DC" << "USWASHINGTONDC";
    // The number field is blank from here on, and the expected name is a prefix for the page
    // joined to the code: AC becomes BRAZ_AC.
    QTest::newRow("Brazil region by code") << 8 << "   AC   Acre" << "BRAZ_AC";
    // The code field has a fixed width, so NT carries one more blank than ACT. That blank must not
    // get into the name, which has to be AUS_NT.
    QTest::newRow("Australia region trimmed") << 6 << "   NT   Northern Territory" << "AUS_NT";
    QTest::newRow("Australia three-letter code") << 6 << "   ACT  Australian Capital Territory" << "AUS_ACT";
    QTest::newRow("Canada two-letter code") << 3 << "   BI   British Columbia" << "CAN_BI";
    QTest::newRow("Canada three-letter code") << 3 << "   ALB  Alberta" << "CAN_ALB";
}

void tst_mainform::rowWithPictureDrawsItThenText()
{
    QFETCH(int, page);
    QFETCH(QString, row);
    QFETCH(QString, picture);
    showPage(*form, page);
    TListBox *listBox = listOnShow(*form);
    const int index = int(listBox->Items().indexOf(row));
    // The row is found by its whole text, blanks included, so a change in column spacing shows up
    // here as -1 and not as a wrong picture.
    QVERIFY(index >= 0);
    const QImage image = renderedRow(listBox, index);
    const QImage flag = LoadBitmap(picture).convertToFormat(QImage::Format_RGB32);
    // The loops below read exactly this many pixels, so a bitmap of another size has to stop the
    // test first.
    QCOMPARE(flag.size(), QSize(30, 18));

    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 30; ++x)
            QCOMPARE(image.pixelColor(2 + x, y), flag.pixelColor(x, y));
    const QColor background = SysColor::InfoBk();
    // The margins have to stay clear over the full 20 lines: two columns before the picture and
    // four between it and the text at 36.
    for (int y = 0; y < 20; ++y) {
        QCOMPARE(image.pixelColor(0, y), background);
        QCOMPARE(image.pixelColor(1, y), background);
        for (int x = 32; x < 36; ++x)
            QCOMPARE(image.pixelColor(x, y), background);
    }
    QCOMPARE(image.pixelColor(10, 18), background);
    // The search starts past the picture, whose own pixels would otherwise be the first ink at
    // column 2.
    const int ink = firstInkColumn(image, background, 32);
    QVERIFY2(ink >= 36 && ink <= 38, qPrintable(QString::number(ink)));
}

QTEST_MAIN(tst_mainform)
#include "tst_mainform.moc"
