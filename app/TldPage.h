#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class TListBox;
struct TRect;
struct TTldRecord;

// The page of today's top-level domains: every TLD of the root-zone snapshot
// with its type, the country of a country-code TLD and that country's flag.
// The page is there from the start, empty; its list is built the first time
// it shows, or when asked for here.
class TTldPage : public QWidget
{
    Q_OBJECT

public:
    explicit TTldPage(QWidget *parent = nullptr);
    ~TTldPage() override;

    TListBox *List();
    // The row of each TLD holds its ACE form; what a reader wants of it.
    static QStringList RowFields(const QString &aceTld);
    // The code as the page shows it: upper case, an IDN in Unicode with its ACE form.
    static QString ShownCode(const TTldRecord &record);
    // The picture of a country-code TLD's country, found by its ISO 3166-1
    // code; empty for none.
    static QString FlagPicture(const TTldRecord &record);

    // Selects the first row whose code (by code) or country (by name) begins
    // with the typed text, letters in any case and accents aside; leaves the
    // selection when none does. Returns whether one did.
    bool Search(bool byCode, const QString &typed);

    // Asked for with the ACE form of the TLD of a row double clicked or
    // entered.
    std::function<void(const QString &aceTld)> OnAsk;

private:
    void Build();
    void DrawRow(TListBox *list, int index, const TRect &rect);

    TListBox *FList = nullptr;
    // Per row: what it shows, and its code and names folded for the searches.
    QStringList FCountries;
    QStringList FPictures;
    QStringList FCodes;
    QList<QStringList> FNames;
};
