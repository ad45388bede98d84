#include "data/tldsnapshot.h"

#include <QByteArray>
#include <QResource>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The table lives in a compressed resource (tldsnapshot.tsv, written by
// tools/tlds/make_tlds.py): a quarter of its size in the program, and not
// touched at start-up. The first question inflates it once, into text that
// stays for the life of the program, with the records pointing into it.
struct TSnapshot
{
    QByteArray Text;
    const char *Source = "";
    std::vector<TTldRecord> Records;
};

// Splits a line at its tabs into the record's fields, each ended by a NUL.
bool ReadRecord(char *line, TTldRecord &record)
{
    const char **fields[] = {&record.Tld,   &record.Unicode, &record.Type,   &record.Whois,
                             &record.Rdap,  &record.Created, &record.Updated};
    for (const char **field : fields) {
        if (!line)
            return false;
        *field = line;
        line = std::strchr(line, '\t');
        if (line)
            *line++ = '\0';
    }
    return true;
}

TSnapshot Read()
{
    TSnapshot snapshot;
    snapshot.Text = QResource(QStringLiteral(":/tldsnapshot.tsv")).uncompressedData();
    snapshot.Text.detach(); // written into: no longer the resource's bytes
    char *text = snapshot.Text.data();
    for (char *line = text; line && *line;) {
        char *end = std::strchr(line, '\n');
        if (end)
            *end++ = '\0';
        TTldRecord record;
        if (*line == '#')
            snapshot.Source = line + 1;
        else if (ReadRecord(line, record))
            snapshot.Records.push_back(record);
        line = end;
    }
    return snapshot;
}

const TSnapshot &Snapshot()
{
    static const TSnapshot snapshot = Read();
    return snapshot;
}

// The TLD against the typed text, letters compared as lower case; any other
// character than an ASCII one matches no TLD.
int Compare(const char *tld, QStringView typed)
{
    qsizetype i = 0;
    for (; tld[i] && i < typed.size(); ++i) {
        const char16_t c = typed[i].unicode();
        const int lower = c >= u'A' && c <= u'Z' ? c - u'A' + 'a' : c;
        if (tld[i] != lower)
            return static_cast<unsigned char>(tld[i]) < lower ? -1 : 1;
    }
    if (!tld[i] && i == typed.size())
        return 0;
    return tld[i] ? 1 : -1;
}

} // namespace

namespace TldSnapshot {

const TTldRecord *Find(QStringView AceTld)
{
    const std::vector<TTldRecord> &records = Snapshot().Records;
    const auto found = std::lower_bound(records.begin(), records.end(), AceTld,
        [](const TTldRecord &record, QStringView typed) { return Compare(record.Tld, typed) < 0; });
    if (found == records.end() || Compare(found->Tld, AceTld) != 0)
        return nullptr;
    return &*found;
}

int Count()
{
    return int(Snapshot().Records.size());
}

const TTldRecord &At(int i)
{
    return Snapshot().Records[i];
}

const char *SourceText()
{
    return Snapshot().Source;
}

} // namespace TldSnapshot
