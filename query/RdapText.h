#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QJsonArray;
class QJsonObject;
class QJsonValue;

// An RDAP answer (JSON) as a WHOIS-like record: the name, handle and status,
// the events, the registrar, every entity by role with its contact details,
// the name servers and DNSSEC, remarks and notices, links; then every member
// the record does not name, flattened to `key: value` lines, so that nothing
// the server sent is dropped unseen.
//
// Any input is read: invalid JSON (or UTF-8), a top level that is not an
// object, wrong types, deep nesting and huge arrays give readable lines or one
// line naming the problem, with the depth, the number of lines, the length
// of each line and of all of them bounded: no answer renders to more than a
// few MiB of text. Member names and labels are shown safely on their line.
class TRdapText
{
public:
    static constexpr int MaxDepth = 64;     // deeper members are named, not shown
    static constexpr int MaxLines = 50000;  // past this the rest is counted, not shown
    static constexpr int MaxLineLength = 2000; // characters of one line shown; the rest is counted
    static constexpr qsizetype MaxLength = 2 * 1024 * 1024; // characters of all lines, like MaxLines

    explicit TRdapText(const QByteArray &Json);

    bool IsValid() const { return FProblem.isEmpty(); }
    QString Problem() const { return FProblem; } // why the reply is not an RDAP object
    const QStringList &Lines() const { return FLines; }

private:
    class TMembers;

    void Record(const QJsonObject &Object);
    void Names(TMembers &Members);
    void Status(TMembers &Members, const QString &Label);
    void Events(TMembers &Members, const QString &Label);
    void Registrar(const QJsonArray &Entities);
    void Entity(const QJsonObject &Object, const QString &Path, const QString &Parent, int Depth);
    void Card(const QJsonArray &Properties, const QString &Path, const QString &Label, bool SkipName);
    void PublicIds(TMembers &Members, const QString &Label, bool IanaIdShown);
    void Nameservers(TMembers &Members);
    void SecureDns(TMembers &Members);
    void Fields(TMembers &Members, const char *Key, const QString &Label, std::initializer_list<const char *> Names);
    void Remarks(TMembers &Members, const char *Key, const QString &Label);
    void Links(TMembers &Members, const QString &Label);
    QStringList Strings(TMembers &Members, const char *Key);
    void Rest(TMembers &Members);
    template <typename F> void EachObject(TMembers &Members, const char *Key, F Visit);
    void Flatten(const QJsonValue &Value, const QString &Path, int Depth);
    void Add(const QString &Label, const QString &Value);
    void AddLine(const QString &Line);
    void AddRest(const QString &Path, const QString &Value);
    bool Full() const;
    static QString Bounded(QString Line);

    QStringList FLines;
    QStringList FRest; // members not named by the record, listed at the end
    qsizetype FLength = 0; // characters in FLines and FRest
    int FDropped = 0;
    QString FProblem;
};
