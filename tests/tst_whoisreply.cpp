// A WHOIS reply turned into memo lines.
#include "app/WhoIsReply.h"

#include <QtTest>

using ByteLines = QList<QByteArray>;

class tst_whoisreply : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtLineFeeds_data();
    void splitsAtLineFeeds();
    void showsUtf8OrCyrillicCodePage_data();
    void showsUtf8OrCyrillicCodePage();
};

void tst_whoisreply::splitsAtLineFeeds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ByteLines>("lines");
    QTest::newRow("empty line between two") << QByteArray("a\n\nb\n") << ByteLines{"a", "", "b"};
    QTest::newRow("CR stays in its line") << QByteArray("a\r\nb") << ByteLines{"a\r", "b"};
    QTest::newRow("empty reply") << QByteArray() << ByteLines{};
    QTest::newRow("no trailing LF") << QByteArray("one\ntwo") << ByteLines{"one", "two"};
    QTest::newRow("leading LF") << QByteArray("\nx") << ByteLines{"", "x"};
    QTest::newRow("LF alone") << QByteArray("\n") << ByteLines{""};
    QTest::newRow("single character") << QByteArray("a") << ByteLines{"a"};
    QTest::newRow("fixed text") << QByteArray("No connection") << ByteLines{"No connection"};
    QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << ByteLines{QByteArray("a\0b", 3)};
}

void tst_whoisreply::splitsAtLineFeeds()
{
    QFETCH(QByteArray, reply);
    QFETCH(ByteLines, lines);
    QCOMPARE(WhoIsReply::SplitLines(reply), lines);
}

void tst_whoisreply::showsUtf8OrCyrillicCodePage_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ASCII with CR LF") << QByteArray("Domain: EXAMPLE.COM\r\nStatus: ok\r\n")
                                      << QStringList{"Domain: EXAMPLE.COM", "Status: ok"};
    QTest::newRow("UTF-8") << QByteArray("org: Z\xc3\xbcrich \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\n")
                           << QStringList{QString::fromUtf8("org: Zürich Москва")};
    QTest::newRow("Windows-1251") << QByteArray("org: \xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb9 1\n")
                                  << QStringList{QString::fromUtf8("org: Привет"), QString::fromUtf8("№ 1")};
    QTest::newRow("invalid UTF-8 anywhere reads all as code page")
        << QByteArray("caf\xc3\xa9\n\xff\n") << QStringList{QString::fromUtf8("cafГ©"), QString::fromUtf8("я")};
}

void tst_whoisreply::showsUtf8OrCyrillicCodePage()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, shown);
    QCOMPARE(WhoIsReply::MemoLines(reply), shown);
}

QTEST_APPLESS_MAIN(tst_whoisreply)
#include "tst_whoisreply.moc"
