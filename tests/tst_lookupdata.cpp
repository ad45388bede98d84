// The stored lists and the flag catalogue: the rules that hold over whole tables.
#include "data/domains.h"
#include "data/flagcatalogue.h"
#include "data/lookuprow.h"
#include "data/subdivisions.h"

#include <QtTest>

#include <QSet>

namespace {

// Copies the table by its count, DomainRowCount; the rows stay in stored order, which the test of
// ascending codes relies on.
QList<QByteArray> domainRows()
{
    QList<QByteArray> rows;
    for (int i = 0; i < DomainRowCount; ++i)
        rows.append(QByteArray(DomainRows[i]));
    return rows;
}

// The domain rows come first, then the subdivision lists in table order: 268 + 487 = 755 rows.
QList<QByteArray> allRows()
{
    QList<QByteArray> rows = domainRows();
    for (const TLookupList &list : SubdivisionLists)
        for (int i = 0; i < list.Count; ++i)
            rows.append(QByteArray(list.Rows[i]));
    return rows;
}

} // namespace

// Two kinds of test share this class. The table-driven ones try the LookupRow functions on small
// made-up rows and compare each stored list's size and ends. The others walk whole tables and
// check column form, order and flag numbers, so an edit to the stored data has to keep those rules
// or change the numbers here.
class tst_lookupdata : public QObject
{
    Q_OBJECT

private slots:
    void flagNumberField_data();
    void flagNumberField();
    void firstMatch_data();
    void firstMatch();
    void listsHoldTheirRowsInStoredOrder_data();
    void listsHoldTheirRowsInStoredOrder();
    void everyRowKeepsTheColumnForm();
    void domainCodesAscendStrictly();
    void domainFlagNumbers();
    void usNumbersAreEachUsedOnce();
    void catalogueNamesAreDistinctUpperCaseWords();
};

// The number is read from the first three characters only, so "255WA" gives 255. Leading blanks
// are accepted, but anything else that is not a number makes the whole field 0, which also stands
// for no flag.
void tst_lookupdata::flagNumberField_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("number");
    QTest::newRow("right-aligned") << " 12XX   Name" << 12;
    QTest::newRow("leading zero") << "012" << 12;
    QTest::newRow("three digits") << "255WA   Washington DC" << 255;
    // Only right-aligned numbers count: " 12" is 12, yet "12 " is 0.
    QTest::newRow("trailing blank") << "12 " << 0;
    QTest::newRow("blank field") << "   " << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("digit then letter") << " 1A" << 0;
    QTest::newRow("plus sign") << " +5" << 5;
    // A sign is accepted, so the result can be negative; a test for 0 alone does not rule that
    // out.
    QTest::newRow("minus sign") << " -3" << -3;
    QTest::newRow("sign alone") << "  -" << 0;
    QTest::newRow("empty row") << "" << 0;
    QTest::newRow("short row") << "7" << 7;
}

void tst_lookupdata::flagNumberField()
{
    QFETCH(QString, row);
    QFETCH(int, number);
    QCOMPARE(LookupRow::FlagNumber(row), number);
}

void tst_lookupdata::firstMatch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    const int code = LookupRow::CodeColumn;
    const int name = LookupRow::NameColumn;
    // The lowest index wins: "A" fits AD, AR and ARPA, and the answer is 0.
    QTest::newRow("first of two matches wins") << code << "A" << 0;
    QTest::newRow("longer prefix skips rows") << code << "AR" << 1;
    // The comparison runs from the start column to the end of the row, padding included: "AD",
    // three blanks and "A" match, while "ADA" meets a blank where its second A should be.
    QTest::newRow("prefix runs on into the name") << code << "AD   A" << 0;
    QTest::newRow("code followed by a letter") << code << "ADA" << -1;
    QTest::newRow("empty text matches the first row") << name << "" << 0;
    QTest::newRow("row letters taken as upper case") << name << "EXUSSR" << 3;
    // Only the row's letters are raised to upper case, not the typed text, so a caller has to pass
    // upper case to find anything.
    QTest::newRow("typed lower case matches nothing") << name << "exussr" << -1;
    QTest::newRow("typed past the end of every row") << name << "ANDORRA AND MORE" << -1;
    QTest::newRow("no row") << code << "QQ" << -1;
    // The typed capital does not match the small accented letter in the last row, because folding
    // leaves that letter as it is.
    QTest::newRow("only letters a to z are folded") << name << "\u00C9" << -1;
}

// The search rule without a window: the rows as the lists hold them.
void tst_lookupdata::firstMatch()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, index);
    const QStringList rows = {" 22AD   Andorra", " 38AR   Argentina", "   ARPA Old Style Arpanet", " 11SU   exUSSR",
                              "        \u00E9tude"};
    QCOMPARE(LookupRow::FirstMatch(rows, column, typed), index);
}

void tst_lookupdata::listsHoldTheirRowsInStoredOrder_data()
{
    QTest::addColumn<int>("list"); // -1: the domain list, else the subdivision list
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("Domains") << -1 << 268 << QByteArray(" 22AD   Andorra") << QByteArray("201ZW   Zimbabwe");
    // Paired with SubdivisionLists by position. The loop below runs to SubdivisionListCount, so a
    // list added or moved there needs the same change here.
    const struct { int count; const char *first; const char *last; } expected[] = {
        {62, "202AL   Alabama", "251WY   Wyoming"},
        {12, "   ALB  Alberta", "   YUK  Yukon Territory"},
        {88, "        Republic of Adygea", "        Yamalo-Nenec autonomous okrug"},
        {27, "        Kiev city", "        Zhitomir region"},
        {11, "   ACT  Australian Capital Territory", "   WA   Western Australia"},
        {9, "        Gauteng", "        Northern Cape Province"},
        {27, "   AC   Acre", "   TO   Tocantins"},
        {32, "        Aguascalientes", "        Zacatecas"},
        {21, "        Abruzzo", "        Veneto"},
        {16, "        Baden-Wuerttemberg", "        Thuringen"},
        {26, "        Aargau", "        Zurich"},
        {57, "        Avon", "        Yorkshire"},
        {23, "        Alsace", "        Rhune-Alpes"},
        {44, "        Alava", "        Zaragoza"},
        {32, "        Anhui", "        Zhejiang"},
    };
    for (int i = 0; i < SubdivisionListCount; ++i)
        QTest::newRow(SubdivisionLists[i].Name) << i << expected[i].count << QByteArray(expected[i].first)
                                               << QByteArray(expected[i].last);
}

void tst_lookupdata::listsHoldTheirRowsInStoredOrder()
{
    QFETCH(int, list);
    QFETCH(int, count);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    const char *const *rows = list < 0 ? DomainRows : SubdivisionLists[list].Rows;
    const int n = list < 0 ? DomainRowCount : SubdivisionLists[list].Count;
    // The count is compared first, and a failure returns at once, so n - 1 below indexes a table
    // of the expected size.
    QCOMPARE(n, count);
    QCOMPARE(QByteArray(rows[0]), first);
    QCOMPARE(QByteArray(rows[n - 1]), last);
}

void tst_lookupdata::everyRowKeepsTheColumnForm()
{
    int total = 0;
    for (const TLookupList &list : SubdivisionLists)
        total += list.Count;
    // The sum of the fifteen subdivision counts expected above, from 62 to 32.
    QCOMPARE(total, 487);

    // Three parts: a number field of three blanks or a right-aligned number, a code of two to four
    // capitals or five blanks, and a name without blanks at its ends. The blanks after a code may
    // vary in number here, so the fixed columns are checked separately below: " 22AD Andorra"
    // passes the pattern but has a letter in column 8.
    const QRegularExpression form(QStringLiteral("^(   |[ 0-9]{2}[0-9])([A-Z]{2,4} *|     )[^ ].*[^ ]$"));
    for (const QByteArray &row : allRows()) {
        // Also guards the at(7) and at(8) calls below.
        QVERIFY2(row.size() > 9, row.constData());
        QVERIFY2(form.match(QString::fromLatin1(row)).hasMatch(), row.constData());
        QVERIFY2(row.at(7) == ' ', row.constData());         // column 8: codes are at most four letters
        QVERIFY2(row.at(8) != ' ', row.constData());         // the name begins in column 9
        QVERIFY2(!row.endsWith(' '), row.constData());
        // Printable ASCII only, so fromLatin1 keeps the text unchanged and folding a to z covers
        // every small letter in the tables.
        for (char c : row)
            QVERIFY2(c >= 0x20 && c < 0x7f, row.constData());
    }
}

void tst_lookupdata::domainCodesAscendStrictly()
{
    const QList<QByteArray> rows = domainRows();
    QSet<QByteArray> codes;
    for (int i = 0; i < rows.size(); ++i) {
        // The field is compared with its padding. A blank sorts before a letter, so "AR" comes
        // before "ARPA".
        const QByteArray code = rows[i].mid(3, 5);
        codes.insert(code.trimmed());
        if (i > 0)
            QVERIFY2(rows[i - 1].mid(3, 5) < code, rows[i].constData());
    }
    // As many different codes as rows, so no code occurs twice even without its padding.
    QCOMPARE(codes.size(), 268);
    for (const char *generic : {"COM", "EDU", "GOV", "INT", "MIL", "NET", "ORG", "ARPA", "NATO"})
        QVERIFY(codes.contains(generic));
}

// The totals fit together: 268 rows less 64 without a flag leave 204. These use 200 different
// numbers, 1 to 201 without 30 and 34, plus 252, and four of the numbers serve two codes each.
void tst_lookupdata::domainFlagNumbers()
{
    QMap<int, QStringList> byNumber;
    int without = 0;
    for (const QByteArray &row : domainRows()) {
        const int n = LookupRow::FlagNumber(QString::fromLatin1(row));
        if (n == 0)
            ++without;
        else
            byNumber[n].append(QString::fromLatin1(row.mid(3, 5).trimmed()));
    }
    QCOMPARE(without, 64);
    QCOMPARE(byNumber.value(1), QStringList({"GB", "UK"}));
    QCOMPARE(byNumber.value(88), QStringList({"GM", "QM"}));
    QCOMPARE(byNumber.value(134), QStringList({"BU", "MM"}));
    QCOMPARE(byNumber.value(136), QStringList({"MR", "MU"}));
    QCOMPARE(byNumber.value(252), QStringList({"PR"}));
    for (int n = 1; n <= 255; ++n) {
        const bool used = (n <= 201 && n != 30 && n != 34) || n == 252;
        // Compares both ways: a missing number fails, and so does one that should be unused.
        QVERIFY2(byNumber.contains(n) == used, qPrintable(QString::number(n)));
        // The four shared numbers are left out because their code pairs were compared above.
        if (used && n != 1 && n != 88 && n != 134 && n != 136)
            QCOMPARE(byNumber.value(n).size(), 1);
    }
}

void tst_lookupdata::usNumbersAreEachUsedOnce()
{
    // The US list has to stay first in SubdivisionLists, as it is picked by position.
    const TLookupList &us = SubdivisionLists[0];
    QList<int> numbers;
    // Rows without a number give 0 and are skipped: of 62 rows, 54 carry a number.
    for (int i = 0; i < us.Count; ++i)
        if (const int n = LookupRow::FlagNumber(QString::fromLatin1(us.Rows[i])))
            numbers.append(n);
    // Sorted, so the order of the rows does not matter; a gap or a repeated number still breaks
    // the equality with 202 to 255.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 202; n <= 255; ++n)
        expected.append(n);
    QCOMPARE(numbers, expected);

    // The other lists carry no flag numbers at all.
    for (int list = 1; list < SubdivisionListCount; ++list)
        for (int i = 0; i < SubdivisionLists[list].Count; ++i)
            QCOMPARE(LookupRow::FlagNumber(QString::fromLatin1(SubdivisionLists[list].Rows[i])), 0);
}

void tst_lookupdata::catalogueNamesAreDistinctUpperCaseWords()
{
    // Numbers just outside 1 to 255 give a null pointer, so a caller has to check before using the
    // name.
    QCOMPARE(FlagName(0), nullptr);
    QCOMPARE(FlagName(256), nullptr);
    QCOMPARE(QByteArray(FlagName(1)), QByteArray("BRITISH"));
    // Number 30 has a name although no domain row uses it.
    QCOMPARE(QByteArray(FlagName(30)), QByteArray("ENGLAND"));
    QCOMPARE(QByteArray(FlagName(153)), QByteArray("FRPOLINESIA"));
    QCOMPARE(QByteArray(FlagName(255)), QByteArray("USWASHINGTONDC"));
    const QRegularExpression word(QStringLiteral("^[A-Z]{3,18}$"));
    QSet<QByteArray> names;
    for (int n = 1; n <= FlagCatalogueSize; ++n) {
        QVERIFY(word.match(QString::fromLatin1(FlagName(n))).hasMatch());
        // The set holds QByteArray values, which compare by content, so two entries with the same
        // text would count once and the size check below would fail.
        names.insert(FlagName(n));
    }
    QCOMPARE(names.size(), 255);
}

// No application object is created; these tests use only tables and string functions.
QTEST_APPLESS_MAIN(tst_lookupdata)
#include "tst_lookupdata.moc"
