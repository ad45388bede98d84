/*
 * Fills a list with one row for each record of the TLD snapshot, draws the rows and searches them
 * by prefix. Build keeps each row's folded code, folded names, country and picture in lists
 * parallel to the rows, so one index reaches all of a row's data; sorting or filtering the list
 * box alone would mismatch them. DrawRow and Search read those lists, and DrawRow also finds the
 * record again by the row's ACE text. Activating a row passes that text to OnAsk.
 */
#include "app/TldPage.h"

#include "app/LookupListLook.h"
#include "data/flagcatalogue.h"
#include "data/foldedtext.h"
#include "data/isocodes.h"
#include "data/tldsnapshot.h"
#include "data/today.h"
#include "platform/bitmaps.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/syscolors.h"

#include <QVBoxLayout>

namespace {

const TTldRecord &recordOf(const QString &aceTld)
{
    // Static, because callers keep a reference to what is returned; an unknown TLD reads as a
    // record of empty strings.
    static const TTldRecord none{"", "", "", "", "", "", ""};
    const TTldRecord *record = TldSnapshot::Find(aceTld);
    return record ? *record : none;
}

} // namespace

TTldPage::TTldPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTlds"));
    // Build reads this title back for the list's look, so it has to be set before the list is
    // made.
    setWindowTitle(QStringLiteral("Top-level domains"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TTldPage::~TTldPage() = default;

TListBox *TTldPage::List()
{
    // FList doubles as the mark that Build has run: a second run would append every row's data
    // again.
    if (!FList)
        Build();
    return FList;
}

QString TTldPage::ShownCode(const TTldRecord &record)
{
    const QString ace = QString::fromLatin1(record.Tld);
    const QString unicode = QString::fromUtf8(record.Unicode);
    // With Tld "xn--p1ai" and Unicode "рф" the result is "рф (XN--P1AI)"; with "de" in both it is
    // "DE".
    if (unicode == ace)
        return ace.toUpper();
    return unicode + QStringLiteral(" (") + ace.toUpper() + QLatin1Char(')');
}

QStringList TTldPage::RowFields(const QString &aceTld)
{
    const TTldRecord &record = recordOf(aceTld);
    const QString country = Today::TldCountry(record);
    // A TLD without a country gives its type as the second field instead.
    return {ShownCode(record), country.isEmpty() ? QString::fromLatin1(record.Type) : country};
}

QString TTldPage::FlagPicture(const TTldRecord &record)
{
    const QString code = Today::TldCountryCode(record);
    const char *picture = code.isEmpty() ? nullptr : FlagForCountryCode(code);
    return picture ? QString::fromLatin1(picture) : QString();
}

void TTldPage::Build()
{
    QStringList rows;
    rows.reserve(TldSnapshot::Count());
    for (int i = 0; i < TldSnapshot::Count(); ++i) {
        const TTldRecord &record = TldSnapshot::At(i);
        rows.append(QString::fromLatin1(record.Tld));
        FCodes.append(FoldedText(QString::fromUtf8(record.Unicode)));
        QStringList names;
        const QString code = Today::TldCountryCode(record);
        // A country in the ISO table is searchable by all its folded names, another only by the
        // name Today gives. A row with neither still gets an empty list, which keeps the indexes
        // in step.
        if (const TIsoEntry *country = code.isEmpty() ? nullptr : TIsoCodes::Instance().Country(code))
            names = country->Folded;
        else if (const QString name = Today::TldCountry(record); !name.isEmpty())
            names.append(FoldedText(name));
        FNames.append(names);
        FCountries.append(Today::TldCountry(record));
        FPictures.append(FlagPicture(record));
    }

    FList = new TListBox(this);
    FList->setObjectName(QStringLiteral("lbTlds"));
    SetLookupListLook(FList, windowTitle());
    FList->OnRowFields = [](const QString &row) { return RowFields(row); };
    FList->SetItems(rows);
    FList->OnDrawItem = [this](TListBox *control, int index, const TRect &rect, TOwnerDrawState) {
        DrawRow(control, index, rect);
    };
    // OnAsk is tested at each activation, so it may be set after the list is built.
    connect(FList, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (OnAsk)
            OnAsk(FList->Items().value(index.row()));
    });
    layout()->addWidget(FList);
    // A child made under a visible parent starts hidden; under a hidden page it appears along with
    // the page.
    if (isVisible())
        FList->show();
}

// The flag, then the code, the type and the country in columns of the
// list's fixed-pitch font.
void TTldPage::DrawRow(TListBox *list, int index, const TRect &rect)
{
    TCanvas &canvas = *list->Canvas();
    canvas.FillRect(rect);
    canvas.BrushStyle = TBrushStyle::bsClear;

    if (const QString &picture = FPictures.at(index); !picture.isEmpty())
        canvas.Draw(rect.Left + 2, rect.Top, LoadBitmap(picture));

    const QFontMetrics metrics = list->fontMetrics();
    const int column = metrics.horizontalAdvance(QLatin1Char('M'));
    const int codeX = rect.Left + 36;
    // With an 8-pixel M, the type starts 120 pixels after the code, and the code is elided to 112,
    // leaving one column blank.
    const int typeX = codeX + 15 * column;
    const int countryX = typeX + 15 * column;
    const TTldRecord &record = recordOf(list->Items().value(index));
    canvas.TextOut(codeX, rect.Top, metrics.elidedText(ShownCode(record), Qt::ElideRight, typeX - codeX - column));
    canvas.TextOut(typeX, rect.Top, metrics.elidedText(QString::fromLatin1(record.Type), Qt::ElideRight, countryX - typeX - column));
    canvas.TextOut(countryX, rect.Top, FCountries.at(index));
}

bool TTldPage::Search(bool byCode, const QString &typed)
{
    // List() builds the rows if needed, so a search works before the page has ever been shown.
    TListBox *list = List();
    const QString folded = FoldedText(typed);
    for (int i = 0; i < list->Count(); ++i) {
        bool match = false;
        // An IDN is found by its ACE form or its Unicode form. An empty folded text is a prefix of
        // any code, so it selects the first row.
        if (byCode)
            match = list->Items().at(i).startsWith(folded) || FCodes.at(i).startsWith(folded);
        else
            for (const QString &name : FNames.at(i))
                match = match || name.startsWith(folded);
        if (match) {
            list->SetItemIndex(i);
            return true;
        }
    }
    return false;
}
