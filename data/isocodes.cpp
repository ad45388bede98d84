/*
 * Turns the JSON files of iso-codes into lists of entries with translated and folded names, and
 * answers lookups by code. Every lookup first calls LoadCountries or LoadSubdivisions; each does
 * its work once behind a flag, so callers need to keep no order. Loading binds the gettext domain,
 * parses the file and builds each entry through entryFrom, with hashes from code to list position
 * for countries and subdivisions. The lists do not change after that, so the pointers handed out
 * hold as long as their TIsoCodes object. The shared object and its root live in two
 * function-local statics.
 */
#include "data/isocodes.h"

#include "data/foldedtext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libintl.h>

namespace {

QString &shareRoot()
{
    static QString root = QStringLiteral("/usr/share");
    return root;
}

std::unique_ptr<TIsoCodes> &instance()
{
    static std::unique_ptr<TIsoCodes> codes;
    return codes;
}

// The entries of one of the package's files: {"3166-1": [{...}, ...]}.
QJsonArray readEntries(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Broken JSON, a missing key or a value that is no array falls through to an empty array, the
    // same answer as for a file that cannot be opened.
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toArray();
}

// The translation of an English text of the package, through glibc's gettext,
// which follows LANGUAGE and LC_MESSAGES; the text itself when there is none.
QString translated(const char *domain, const QString &english)
{
    // For an empty text gettext would return the catalogue's header, not an empty translation.
    if (english.isEmpty())
        return english;
    const QByteArray utf8 = english.toUtf8();
    return QString::fromUtf8(dgettext(domain, utf8.constData()));
}

void bindDomain(const char *domain, const QString &localeDir)
{
    bindtextdomain(domain, QFile::encodeName(localeDir).constData());
    // translated() decodes the answer as UTF-8, whatever charset the user's locale has.
    bind_textdomain_codeset(domain, "UTF-8");
}

// The ways a name of iso-codes can be written: as it stands, and, for names
// such as "A Coruña [La Coruña]" or "Castelló*", each name it holds.
QStringList spellings(const QString &name)
{
    QStringList all{name};
    const qsizetype bracket = name.indexOf(QLatin1String(" ["));
    QString plain = bracket < 0 ? name : name.left(bracket);
    plain.remove(QLatin1Char('*'));
    if (plain != name)
        all.append(plain);
    // In "A Coruña [La Coruña]" the bracket is found at 8 and the size is 20, so this takes 9
    // characters from 10 on: "La Coruña".
    if (bracket >= 0 && name.endsWith(QLatin1Char(']')))
        all.append(name.mid(bracket + 2, name.size() - bracket - 3));
    return all;
}

TIsoEntry entryFrom(const QJsonObject &object, const char *domain)
{
    TIsoEntry entry;
    const QString alpha2 = object.value(QLatin1String("alpha_2")).toString();
    // Countries are keyed by alpha_2, subdivisions by code; whichever is there becomes Code.
    entry.Code = alpha2.isEmpty() ? object.value(QLatin1String("code")).toString() : alpha2;
    entry.Name = object.value(QLatin1String("name")).toString();
    entry.CommonName = object.value(QLatin1String("common_name")).toString();
    entry.OfficialName = object.value(QLatin1String("official_name")).toString();
    entry.Type = object.value(QLatin1String("type")).toString();
    entry.Parent = object.value(QLatin1String("parent")).toString();
    entry.WithdrawalDate = object.value(QLatin1String("withdrawal_date")).toString();
    entry.Alpha4 = object.value(QLatin1String("alpha_4")).toString();
    // A star marks a name in one of several official languages; it is no part of the name.
    entry.Shown = translated(domain, entry.CommonName.isEmpty() ? entry.Name : entry.CommonName);
    entry.Shown.remove(QLatin1Char('*'));
    for (const QString &name : {entry.Name, entry.CommonName, entry.OfficialName}) {
        if (name.isEmpty())
            continue;
        for (const QString &spelling : spellings(name))
            entry.Folded.append(FoldedText(spelling));
        // gettext returns the text it was given when it has no translation, so equality means
        // there is nothing to add. A translation is folded whole, without going through
        // spellings().
        const QString local = translated(domain, name);
        if (local != name)
            entry.Folded.append(FoldedText(local));
    }
    return entry;
}

} // namespace

// The hashes hold positions, not pointers, because the lists still grow and may move while
// loading.
struct TIsoCodes::TData
{
    bool CountriesLoaded = false;
    bool SubdivisionsLoaded = false;
    QString Version;
    QList<TIsoEntry> Countries;
    QHash<QString, int> CountryIndex;
    QList<TIsoEntry> Withdrawn;
    QList<TIsoEntry> Subdivisions;
    QHash<QString, int> SubdivisionIndex;
    QHash<QString, QList<int>> SubdivisionsOf; // by alpha-2 code of the country
};

TIsoCodes &TIsoCodes::Instance()
{
    // Also true after SetShareRoot(), which drops the old object; the next question then builds
    // one on the new root.
    if (!instance())
        instance() = std::make_unique<TIsoCodes>(shareRoot());
    return *instance();
}

QString TIsoCodes::ShareRoot()
{
    return shareRoot();
}

void TIsoCodes::SetShareRoot(const QString &root)
{
    shareRoot() = root;
    // Entries and references taken from the old instance die with it.
    instance().reset();
}

TIsoCodes::TIsoCodes(const QString &shareRoot)
    : FShareRoot(shareRoot)
    , FData(std::make_unique<TData>())
{
}

// Defaulted here, where TData is complete, as unique_ptr needs to delete it.
TIsoCodes::~TIsoCodes() = default;

bool TIsoCodes::Available()
{
    LoadCountries();
    return !FData->Countries.isEmpty();
}

bool TIsoCodes::AnythingRead() const
{
    // The flags are set before reading starts, so a failed attempt counts too; asking this loads
    // nothing.
    return FData->CountriesLoaded || FData->SubdivisionsLoaded;
}

QString TIsoCodes::Version()
{
    LoadCountries();
    return FData->Version;
}

QString TIsoCodes::SourceLine()
{
    if (!Available())
        return QStringLiteral("Today's names are not available: the iso-codes package is not installed.");
    const QString version = Version();
    return QStringLiteral("Today's names: ISO 3166 from iso-codes%1.")
        .arg(version.isEmpty() ? QString() : QLatin1Char(' ') + version);
}

const TIsoEntry *TIsoCodes::Country(QStringView alpha2)
{
    LoadCountries();
    // -1 stands for not found, since 0 is the first entry's position.
    const int index = FData->CountryIndex.value(alpha2.toString().toUpper(), -1);
    return index < 0 ? nullptr : &FData->Countries.at(index);
}

const QList<TIsoEntry> &TIsoCodes::Countries()
{
    LoadCountries();
    return FData->Countries;
}

QList<const TIsoEntry *> TIsoCodes::Withdrawn(QStringView alpha2)
{
    LoadCountries();
    QList<const TIsoEntry *> entries;
    for (const TIsoEntry &entry : FData->Withdrawn)
        if (entry.Code.compare(alpha2, Qt::CaseInsensitive) == 0)
            entries.append(&entry);
    return entries;
}

const TIsoEntry *TIsoCodes::Subdivision(QStringView code)
{
    LoadSubdivisions();
    const int index = FData->SubdivisionIndex.value(code.toString().toUpper(), -1);
    return index < 0 ? nullptr : &FData->Subdivisions.at(index);
}

QList<const TIsoEntry *> TIsoCodes::Subdivisions(QStringView alpha2)
{
    LoadSubdivisions();
    QList<const TIsoEntry *> entries;
    for (int index : FData->SubdivisionsOf.value(alpha2.toString().toUpper()))
        entries.append(&FData->Subdivisions.at(index));
    return entries;
}

void TIsoCodes::LoadCountries()
{
    if (FData->CountriesLoaded)
        return;
    // Set before reading, so that a missing package is looked for once and not at each question.
    FData->CountriesLoaded = true;
    const QString localeDir = FShareRoot + QLatin1String("/locale");
    bindDomain("iso_3166-1", localeDir);
    bindDomain("iso_3166-3", localeDir);
    const QString json = FShareRoot + QLatin1String("/iso-codes/json/");
    for (const QJsonValue &value : readEntries(json + QLatin1String("iso_3166-1.json"), QStringLiteral("3166-1"))) {
        // The position is taken before the append: the first country gets 0, the place it is about
        // to fill.
        FData->CountryIndex.insert(value.toObject().value(QLatin1String("alpha_2")).toString(),
                                   int(FData->Countries.size()));
        FData->Countries.append(entryFrom(value.toObject(), "iso_3166-1"));
    }
    for (const QJsonValue &value : readEntries(json + QLatin1String("iso_3166-3.json"), QStringLiteral("3166-3")))
        FData->Withdrawn.append(entryFrom(value.toObject(), "iso_3166-3"));

    QFile pc(FShareRoot + QLatin1String("/pkgconfig/iso-codes.pc"));
    if (pc.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!pc.atEnd()) {
            const QByteArray line = pc.readLine().trimmed();
            // "Version:" is 8 characters long, so mid(8) is what follows it; without such a line
            // the version stays empty.
            if (line.startsWith("Version:"))
                FData->Version = QString::fromUtf8(line.mid(8).trimmed());
        }
    }
}

void TIsoCodes::LoadSubdivisions()
{
    if (FData->SubdivisionsLoaded)
        return;
    FData->SubdivisionsLoaded = true;
    bindDomain("iso_3166-2", FShareRoot + QLatin1String("/locale"));
    const QString path = FShareRoot + QLatin1String("/iso-codes/json/iso_3166-2.json");
    for (const QJsonValue &value : readEntries(path, QStringLiteral("3166-2"))) {
        const QString code = value.toObject().value(QLatin1String("code")).toString();
        FData->SubdivisionIndex.insert(code, int(FData->Subdivisions.size()));
        // "FR-HDF" is filed under "FR"; operator[] makes the country's list at its first
        // subdivision.
        FData->SubdivisionsOf[code.section(QLatin1Char('-'), 0, 0)].append(int(FData->Subdivisions.size()));
        FData->Subdivisions.append(entryFrom(value.toObject(), "iso_3166-2"));
    }
}
