#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// One entry of ISO 3166-1, -2 or -3 as the iso-codes package carries it. The
// texts are its English ones; Shown is what the program shows: the common
// name where there is one, else the name, in the user's language where
// iso-codes has a translation; Folded holds every English and translated
// name folded for searching.
struct TIsoEntry
{
    QString Code;           // alpha-2 ("RS") or the subdivision code ("FR-HDF")
    QString Name;
    QString CommonName;
    QString OfficialName;
    QString Type;           // subdivisions: "Province", "Metropolitan region", ...
    QString Parent;         // subdivisions: the code of the one it belongs to, without the country
    QString WithdrawalDate; // 3166-3: "1992-08-30" or "1984"
    QString Alpha4;         // 3166-3: the withdrawn code and what followed it ("YUCS")
    QString Shown;
    QStringList Folded;
};

// Debian's iso-codes: ISO 3166-1 (countries), 3166-2 (their subdivisions) and
// 3166-3 (withdrawn codes), read from its JSON files with their translations
// through gettext. Nothing is read before the first question: the countries
// and the withdrawn codes the first time either is asked for, the
// subdivisions (half a megabyte) the first time they are. Without the package
// every question finds nothing and Available() says so.
class TIsoCodes
{
public:
    // The instance the program asks, reading from ShareRoot().
    static TIsoCodes &Instance();
    // Where the package's files are looked for: ROOT/iso-codes/json/*.json,
    // ROOT/pkgconfig/iso-codes.pc (its version) and ROOT/locale (its
    // translations). /usr/share unless set; setting it starts a new instance,
    // so that tests can read a small tree of their own.
    static QString ShareRoot();
    static void SetShareRoot(const QString &root);

    explicit TIsoCodes(const QString &shareRoot);
    ~TIsoCodes();

    // Whether the countries could be read.
    bool Available();
    // Whether any file has been read yet, or tried.
    bool AnythingRead() const;
    // The package's version, "" when it is not known.
    QString Version();
    // One line for the credits: the version, or that today's names are not available.
    QString SourceLine();

    const TIsoEntry *Country(QStringView alpha2);
    const QList<TIsoEntry> &Countries();
    // The 3166-3 entries of a withdrawn alpha-2 code, oldest first.
    QList<const TIsoEntry *> Withdrawn(QStringView alpha2);
    const TIsoEntry *Subdivision(QStringView code);
    // The subdivisions of a country, in the file's order (by code).
    QList<const TIsoEntry *> Subdivisions(QStringView alpha2);

private:
    struct TData;
    void LoadCountries();
    void LoadSubdivisions();

    QString FShareRoot;
    std::unique_ptr<TData> FData;
};
