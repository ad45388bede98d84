#pragma once

#include <QString>

// What a line of a port-43 reply can tell about the object asked for.
enum class TSummaryField {
    None, // a label that is known to mean nothing here (a handle, another contact's country)
    Name,
    Registrar,
    RegistrarIanaId,
    RegistrarUrl,
    Created,
    Updated,
    Expires,
    Status,
    NameServers,
    Dnssec,    // "signed", "unsigned delegation", "yes", "N"
    DnssecKey, // a key or DS record: its presence means signed
    AbuseEmail,
    AbusePhone,
    Organization, // the registrant's for a domain, the holder's for a network or an AS
    Country,
    Range,
    Cidr,
    NetworkName,
    Registry,
    AsNumber,
    AsName,
    Count
};

// How one registry (or family of registries) writes its port-43 replies: a
// table from label to field, where a label may be qualified by the block it
// stands in ("registrar/name", or "registrar/" for the block's own lines).
// Labels are compared lower-case with the leader dots, brackets and the colon
// taken off: "Domain Name..........:", "[Domain Name]" and "domain name:" are
// all "domain name".
class TSummaryFormat
{
public:
    // The format of the replies of Server; the generic one (gTLD labels,
    // RPSL, ARIN) for a server not known.
    static const TSummaryFormat &ForServer(const QString &Server);

    QString Name() const { return QString::fromLatin1(FName); }
    // The field a label stands for in a block (empty Block: outside any), and
    // whether the table names it at all.
    bool Find(const QString &Block, const QString &Label, TSummaryField &Field) const;
    // Whether the table knows Label as a block heading ("Registrar",
    // "Nameservers"), named alone or before the labels that stand under it.
    bool IsBlock(const QString &Label) const;
    // The field of a line that has no colon but starts with a known phrase,
    // such as "Record expires on 2025-01-31"; Rest is what follows the phrase.
    bool FindPhrase(const QString &Line, TSummaryField &Field, QString &Rest) const;
    // Whether comment lines ("% Registrar:") open blocks, as they do where a
    // registry marks its objects that way.
    bool CommentBlocks() const { return FCommentBlocks; }
    // Whether Label starts another record that stands above the ones before
    // it, as ARIN lists a network after the networks it lies in.
    bool StartsNewerRecord(const QString &Label) const { return FNewerRecord && Label == QLatin1String(FNewerRecord); }

    struct TEntry
    {
        const char *Label;
        TSummaryField Field;
    };
    struct TTable
    {
        const TEntry *Entries;
        int Size;
    };

    const char *FName;
    TTable FTables[3];
    const char *const *FBlocks;
    const TEntry *FPhrases;
    bool FCommentBlocks;
    const char *FNewerRecord = nullptr;
};
