/*
 * Judges where a referral may lead, first by its text and then by what its host name resolved to.
 * The refusal functions return an empty string when there is no objection, otherwise the reason in
 * words. HostRefusal and PortRefusal work on the text alone; AnyInternal and AddressRefusal put
 * resolved addresses through IsInternal, which sends IPv4, plain or carried in IPv6, to the range
 * list in IsInternalV4.
 */
#include "query/ReferralPolicy.h"

#include "components/QueryText.h"

#include <arpa/inet.h>

#include <cstdint>

namespace {

bool IsLabel(QStringView Label)
{
    if (Label.isEmpty() || Label.size() > TReferralPolicy::MaxLabelLength || Label.startsWith(u'-')
        || Label.endsWith(u'-'))
        return false;
    for (QChar c : Label) {
        const char16_t u = c.toLower().unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-'))
            return false;
    }
    return true;
}

bool IsInternalV4(std::uint32_t A)
{
    const auto in = [A](std::uint32_t Net, int Bits) { return (A >> (32 - Bits)) == (Net >> (32 - Bits)); };
    return in(0x00000000, 8)      // "this network", 0.0.0.0
        || in(0x0A000000, 8)      // private
        || in(0x64400000, 10)     // shared address space (CGNAT)
        || in(0x7F000000, 8)      // loopback
        || in(0xA9FE0000, 16)     // link-local
        || in(0xAC100000, 12)     // private
        || in(0xC0A80000, 16)     // private
        || in(0xE0000000, 4)      // multicast
        || in(0xF0000000, 4);     // reserved and broadcast
}

bool IsAddress(const QString &Text)
{
    const QByteArray text = Text.toLatin1();
    in_addr v4{};
    in6_addr v6{};
    return ::inet_pton(AF_INET, text.constData(), &v4) == 1 || ::inet_pton(AF_INET6, text.constData(), &v6) == 1;
}

} // namespace

QString TReferralPolicy::HostRefusal(const QString &Host)
{
    if (Host.isEmpty())
        return QStringLiteral("it names no host");
    if (IsAddress(Host) || Host.contains(u':'))
        return QStringLiteral("it names an address, not a host name");
    if (Host.size() > MaxHostLength)
        return QStringLiteral("the host name is longer than %1 characters").arg(MaxHostLength);
    // A trailing dot leaves an empty last label, so "example.com." is refused by IsLabel.
    const QStringList labels = Host.split(u'.');
    for (const QString &label : labels)
        if (!IsLabel(label))
            return QStringLiteral("it is not a host name");
    // inet_pton takes only four-part IPv4 text, so a short form such as "127.1" gets past
    // IsAddress and is stopped here by its last label. A lone label such as "localhost" is refused
    // too.
    if (labels.size() < 2 || TQueryText::IsDigits(labels.last()))
        return QStringLiteral("it names an address, not a host name");
    return {};
}

QString TReferralPolicy::PortRefusal(int Port, int Expected)
{
    if (Port == 0 || Port == Expected)
        return {};
    return QStringLiteral("it names port %1, not %2").arg(Port).arg(Expected);
}

bool TReferralPolicy::IsInternal(const QString &Address)
{
    const QByteArray text = Address.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return IsInternalV4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return true;
    const unsigned char *b = v6.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6) || IN6_IS_ADDR_V4COMPAT(&v6))
        return IsInternalV4(std::uint32_t(b[12]) << 24 | std::uint32_t(b[13]) << 16 | std::uint32_t(b[14]) << 8 | b[15]);
    return IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_LOOPBACK(&v6)
        || (b[0] & 0xFE) == 0xFC                  // unique-local
        || (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) // link-local
        || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) // site-local, deprecated
        || b[0] == 0xFF;                          // multicast
}

bool TReferralPolicy::AnyInternal(const QStringList &Addresses)
{
    for (const QString &address : Addresses)
        if (IsInternal(address))
            return true;
    return false;
}

QString TReferralPolicy::AddressRefusal(const QString &Host, const QStringList &Addresses, bool FirstServerInternal)
{
    if (FirstServerInternal)
        return {};
    // One internal address refuses the whole list, even beside public ones.
    for (const QString &address : Addresses)
        if (IsInternal(address))
            return QStringLiteral("%1 resolves to %2, which is not a public address").arg(Host, address);
    return {};
}
