#pragma once

#include <QString>
#include <QStringView>

// A typed WHOIS query, taken apart once. The server choice, the hop chain,
// the RDAP questions, the server line and the memory of IANA's answers all
// read the query from here, so each rule about the text (one root dot is
// dropped, the ASCII-compatible form, what an AS number looks like, what is
// no query at all) is written in this one place.
class TQueryText
{
public:
    enum TKind {
        qkEmpty,      // nothing typed
        qkName,       // a name under a top-level domain
        qkTopLevel,   // a bare label: a question about the top-level domain itself
        qkIPv4,       // an IPv4 address or block ("192.0.2.0/24")
        qkIPv6,       // an IPv6 address or block
        qkAsNumber,   // "AS64496"
        qkNotAQuery,  // a web or mail address, blanks inside, control characters
    };

    TQueryText() = default;
    static TQueryText Parse(const QString &Typed);

    TKind Kind() const { return FKind; }
    // The text as typed, blanks around it trimmed.
    const QString &Typed() const { return FTyped; }
    // The typed text without the root's empty label: "example.de." is "example.de".
    const QString &Name() const { return FName; }
    // The form that goes on the wire and chooses the server: ASCII text
    // unchanged, a name with non-ASCII labels in its ASCII-compatible
    // (punycode) form. A text that has no such form stays as it is, for the
    // server to judge; a text with a control character has none.
    const QString &Ace() const { return FAce; }
    // The top-level label in ASCII-compatible form, lower case; empty for an
    // address or an AS number.
    const QString &Tld() const { return FTld; }
    // For qkNotAQuery: what the text is and what to ask instead.
    const QString &Refusal() const { return FRefusal; }

    bool IsEmpty() const { return FKind == qkEmpty; }
    bool IsQuery() const { return FKind != qkEmpty && FKind != qkNotAQuery; }
    bool IsDomain() const { return FKind == qkName || FKind == qkTopLevel; }
    // Addresses and AS numbers, whose records the address registries hold.
    bool IsAddress() const { return FKind == qkIPv4 || FKind == qkIPv6 || FKind == qkAsNumber; }

    // Whether Text is one or more of the digits 0 to 9 and nothing else.
    static bool IsDigits(QStringView Text);
    // The digits of an AS number: "64496" for "AS64496" (any case); empty for
    // any other text.
    static QString AsDigits(QStringView Text);
    // A name or label as tables key it: blanks and one root dot dropped, a
    // leading dot too, in ASCII-compatible form and lower case ("DE." is "de",
    // "москва" is "xn--80adxhks").
    static QString Key(const QString &Text);

private:
    TKind FKind = qkEmpty;
    QString FTyped;
    QString FName;
    QString FAce;
    QString FTld;
    QString FRefusal;
};
