// Where a server's answer may send the next request: host names on the
// protocol's port, at public addresses.
#include "query/ReferralPolicy.h"
#include "query/RdapLookup.h"
#include "platform/cancel.h"

#include <QtTest>

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row, so
// the two names must change together.
class tst_referralpolicy : public QObject
{
    Q_OBJECT

private slots:
    void internalAddresses_data();
    void internalAddresses();
    void hostNames_data();
    void hostNames();
    void ports_data();
    void ports();
    void addressesOfAReferral_data();
    void addressesOfAReferral();
    void registrarLinks_data();
    void registrarLinks();
};

void tst_referralpolicy::internalAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("internal");
    // True means that a referral may not lead there. Rows sit on both sides of a range's edge
    // where a wrong prefix length would go unnoticed.
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("loopback, other") << "127.0.0.7" << true;
    QTest::newRow("10/8") << "10.1.2.3" << true;
    QTest::newRow("172.16/12 low") << "172.16.0.1" << true;
    QTest::newRow("172.16/12 high") << "172.31.255.254" << true;
    // A 12-bit prefix fixes the first octet and the top four bits of the second, so 172.16 to
    // 172.31 are inside and 172.32 is the first address past the end.
    QTest::newRow("172.32 is public") << "172.32.0.1" << false;
    QTest::newRow("192.168/16") << "192.168.1.1" << true;
    QTest::newRow("CGNAT low") << "100.64.0.1" << true;
    QTest::newRow("CGNAT high") << "100.127.255.255" << true;
    QTest::newRow("100.128 is public") << "100.128.0.1" << false;
    QTest::newRow("link-local") << "169.254.169.254" << true;
    QTest::newRow("unspecified") << "0.0.0.0" << true;
    QTest::newRow("multicast") << "224.0.0.1" << true;
    QTest::newRow("broadcast") << "255.255.255.255" << true;
    // registrarLinks_data() uses this same address for its public registry, so that table depends
    // on this row's answer.
    QTest::newRow("documentation range is public") << "192.0.2.1" << false;
    QTest::newRow("public v4") << "199.43.135.53" << false;
    QTest::newRow("::1") << "::1" << true;
    QTest::newRow("::") << "::" << true;
    QTest::newRow("unique-local fc") << "fc00::1" << true;
    QTest::newRow("unique-local fd") << "fd12:3456::1" << true;
    QTest::newRow("link-local v6") << "fe80::1" << true;
    QTest::newRow("multicast v6") << "ff02::1" << true;
    QTest::newRow("v4-mapped loopback") << "::ffff:127.0.0.1" << true;
    QTest::newRow("v4-mapped private") << "::ffff:10.0.0.1" << true;
    QTest::newRow("v4-mapped public") << "::ffff:199.43.135.53" << false;
    QTest::newRow("public v6") << "2001:500:8f::53" << false;
    // Text that does not parse as an address counts as internal, so an unreadable value is refused
    // and not let through.
    QTest::newRow("no address at all") << "whois.example" << true;
}

void tst_referralpolicy::internalAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, internal);
    QCOMPARE(TReferralPolicy::IsInternal(address), internal);
}

void tst_referralpolicy::hostNames_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("refusal");
    // The refusals are compared word for word, so a change of wording in the policy has to be made
    // here too. An empty refusal means that the host is accepted.
    const QString address = QStringLiteral("it names an address, not a host name");
    const QString notAName = QStringLiteral("it is not a host name");
    QTest::newRow("plain name") << "whois.nic.example" << "";
    QTest::newRow("digits and hyphens") << "whois-2.1und1.example" << "";
    QTest::newRow("upper case") << "WHOIS.Example" << "";
    QTest::newRow("label of 63") << QString(63, u'a') + ".example" << "";
    QTest::newRow("label of 64") << QString(64, u'a') + ".example" << notAName;
    // Three labels of 63, three dots and a label of 61 make 189 + 3 + 61 = 253. The next row adds
    // one character, and its labels are all still within 63, so the total length alone causes the
    // refusal.
    QTest::newRow("253 in all") << QString(63, u'a') + '.' + QString(63, u'b') + '.' + QString(63, u'c') + '.' + QString(61, u'd') << "";
    QTest::newRow("254 in all") << QString(63, u'a') + '.' + QString(63, u'b') + '.' + QString(63, u'c') + '.' + QString(62, u'd')
                                << "the host name is longer than 253 characters";
    QTest::newRow("IPv4 literal") << "127.0.0.7" << address;
    QTest::newRow("IPv4 literal, public") << "199.43.135.53" << address;
    QTest::newRow("IPv6 literal") << "::1" << address;
    QTest::newRow("numeric last label") << "0x7f.1" << address;
    // A name without a dot gets the same refusal as an address, not the one for malformed names.
    QTest::newRow("single label") << "localhost" << address;
    QTest::newRow("empty label") << "whois..example" << notAName;
    QTest::newRow("leading hyphen") << "-a.example" << notAName;
    QTest::newRow("trailing hyphen") << "a-.example" << notAName;
    QTest::newRow("underscore") << "who_is.example" << notAName;
    QTest::newRow("blank") << "who is.example" << notAName;
    // A line break inside the name must be refused, because a line-based protocol would take what
    // follows it as a further line.
    QTest::newRow("line break") << "whois.example\r\nx" << notAName;
    QTest::newRow("empty") << "" << "it names no host";
}

void tst_referralpolicy::hostNames()
{
    QFETCH(QString, host);
    QFETCH(QString, refusal);
    QCOMPARE(TReferralPolicy::HostRefusal(host), refusal);
}

void tst_referralpolicy::ports_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("allowed");
    // Port 0 stands for a referral without a port and passes whatever the protocol's own port is;
    // 43 here.
    QTest::newRow("none named") << 0 << 43 << true;
    QTest::newRow("43") << 43 << 43 << true;
    QTest::newRow("a Redis port") << 6379 << 43 << false;
    QTest::newRow("443 for RDAP") << 443 << 443 << true;
    QTest::newRow("8443 for RDAP") << 8443 << 443 << false;
}

void tst_referralpolicy::ports()
{
    QFETCH(int, port);
    QFETCH(int, expected);
    QFETCH(bool, allowed);
    // Just the verdict is checked here; the wording of a port refusal is checked by a row of
    // registrarLinks_data().
    QCOMPARE(TReferralPolicy::PortRefusal(port, expected).isEmpty(), allowed);
}

void tst_referralpolicy::addressesOfAReferral_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("firstInternal");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("public") << QStringList{"199.43.135.53", "2001:500:8f::53"} << false << "";
    // One internal address is enough to refuse the whole referral, even behind a public one, and
    // the message names the offending address, not the first in the list.
    QTest::newRow("one of them loopback") << QStringList{"199.43.135.53", "127.0.0.1"} << false
                                          << "whois.x.example resolves to 127.0.0.1, which is not a public address";
    QTest::newRow("unique-local") << QStringList{"fd00::5"} << false
                                  << "whois.x.example resolves to fd00::5, which is not a public address";
    QTest::newRow("first server inside too") << QStringList{"10.0.0.5"} << true << "";
}

void tst_referralpolicy::addressesOfAReferral()
{
    QFETCH(QStringList, addresses);
    QFETCH(bool, firstInternal);
    QFETCH(QString, refusal);
    QCOMPARE(TReferralPolicy::AddressRefusal(QStringLiteral("whois.x.example"), addresses, firstInternal), refusal);
}

// The registry's link to the registrar's record. Only numeric hosts are used
// here, so that nothing is looked up beyond the machine.
void tst_referralpolicy::registrarLinks_data()
{
    QTest::addColumn<QString>("registrar");
    QTest::addColumn<QString>("registry");
    QTest::addColumn<QString>("refusal");
    const QString publicRegistry = QStringLiteral("https://192.0.2.1/domain/example.com");
    // This link breaks both the host rule and the port rule. The expected text is the host's, so
    // that refusal must win over the port's.
    QTest::newRow("loopback Redis port") << "https://127.0.0.1:6379/" << publicRegistry
                                         << "it names an address, not a host name";
    QTest::newRow("private address") << "https://10.0.0.1/domain/example.com" << publicRegistry
                                     << "it names an address, not a host name";
    QTest::newRow("host name on another port") << "https://rdap.registrar.example:8443/domain/example.com" << publicRegistry
                                               << "it names port 8443, not 443";
    // The same link as in the first row is accepted once the registry is on loopback itself:
    // neither the numeric host nor port 6379 counts against it then.
    QTest::newRow("registry itself on loopback") << "https://127.0.0.1:6379/" << "https://127.0.0.1:4443/domain/example.com"
                                                 << "";
}

void tst_referralpolicy::registrarLinks()
{
    QFETCH(QString, registrar);
    QFETCH(QString, registry);
    QFETCH(QString, refusal);
    // The token is never cancelled, and the deadline lies five seconds ahead, so neither should
    // decide the result.
    TCancelToken stop;
    QCOMPARE(TRdapLookup::RegistrarRefusal(QUrl(registrar), QUrl(registry), stop, TRdapLookup::TClock::now() + std::chrono::seconds(5)),
             refusal);
}

// No window is needed, so the core application is enough. The moc include below must stay, because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_referralpolicy)
#include "tst_referralpolicy.moc"
