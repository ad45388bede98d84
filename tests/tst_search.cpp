// The two search edits: typing selects the first row whose code or name
// begins with the typed text, in the list of the page on show.
#include "formfixture.h"

// Feeds text to the form's code and name edits and checks which row ends up selected. The
// table-driven cases show a page, take its list through the fixture's helpers and compare the
// whole text of the selected row; the others work on the form's widgets directly. Together they
// pin the search rules: the first match in list order wins, text without a match leaves the
// selection alone, emptied text selects row 0, and typing in one edit empties the other.
class tst_search : public TFormTest
{
    Q_OBJECT

private slots:
    void typingSelectsFirstMatch_data();
    void typingSelectsFirstMatch();
    void emptyTextSelectsFirstRow_data();
    void emptyTextSelectsFirstRow();
    void typingClearsOtherEditWithoutSearching();
    void whoIsPageIgnoresSearches();
    void editsUpperCaseWhatIsTyped();
    void selectedRowIsScrolledIntoView();

private:
};

// Row texts hold three characters of number and five of code, so the name starts at index 8: in "
// 22AD   Andorra" the code is at 3 and the name at 8. Rows are compared whole, so the blanks in
// the expected texts count.
void tst_search::typingSelectsFirstMatch_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<int>("preselected"); // row selected before typing, -1 for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // empty: the last key leaves the selection as it was

    QTest::newRow("domains code A") << 0 << true << -1 << "A" << " 22AD   Andorra";
    QTest::newRow("domains code AR") << 0 << true << -1 << "AR" << " 38AR   Argentina";
    QTest::newRow("domains code ARP") << 0 << true << -1 << "ARP" << "   ARPA Old Style Arpanet";
    QTest::newRow("domains code CO") << 0 << true << -1 << "CO" << " 65CO   Colombia";
    QTest::newRow("domains code COM") << 0 << true << -1 << "COM" << "   COM  Commercial";
    // UA and UK both begin with U; the row that stands first in the list wins.
    QTest::newRow("domains code U") << 0 << true << -1 << "U" << " 10UA   Ukraine";
    QTest::newRow("domains code UK") << 0 << true << -1 << "UK" << "  1UK   United Kingdom";
    QTest::newRow("domains code GB") << 0 << true << -1 << "GB" << "  1GB   United Kingdom";
    // The code search compares from the code column to the end of the row, so AD, three blanks and
    // A run on into the name.
    QTest::newRow("domains code runs into name") << 0 << true << -1 << "AD   A" << " 22AD   Andorra";
    // AD selects Andorra and the second A matches nothing, so Andorra must stay selected.
    QTest::newRow("domains code AD then letter") << 0 << true << -1 << "ADA" << "";
    QTest::newRow("domains code QQ keeps selection") << 0 << true << 5 << "QQ" << "";
    QTest::newRow("domains code X keeps preselection") << 0 << true << 5 << "X" << "";
    QTest::newRow("domains code lower case typed") << 0 << true << -1 << "ad" << " 22AD   Andorra";
    QTest::newRow("domains name UNITED") << 0 << false << -1 << "UNITED" << "   AE   United Arab Emirates";
    // The GB and UK rows bear the same name; GB is expected because it comes first.
    QTest::newRow("domains name UNITED KINGDOM") << 0 << false << -1 << "UNITED KINGDOM" << "  1GB   United Kingdom";
    QTest::newRow("domains name GAMBIA") << 0 << false << -1 << "GAMBIA" << " 88GM   Gambia";
    QTest::newRow("domains name FRANCE") << 0 << false << -1 << "FRANCE" << "  5FR   France";
    // Six letters stop at France; the comma moves the selection on to the longer name.
    QTest::newRow("domains name FRANCE comma") << 0 << false << -1 << "FRANCE," << "   FX   France, Metropolitan";
    QTest::newRow("domains name EXUSSR") << 0 << false << -1 << "EXUSSR" << " 11SU   exUSSR";
    // The typed text is longer than the name it starts with, so a comparison that stopped at the
    // end of the row would wrongly match.
    QTest::newRow("domains name past row end") << 0 << false << 3 << "ANDORRA AND MORE" << "";
    QTest::newRow("US name AL") << 2 << false << -1 << "AL" << "202AL   Alabama";
    QTest::newRow("US name ALB") << 2 << false << -1 << "ALB" << "        Alberta";
    QTest::newRow("US code WA") << 2 << true << -1 << "WA" << "248WA   Washington";
    QTest::newRow("US code DC") << 2 << true << -1 << "DC" << "   DC   District Of Columbia";
    QTest::newRow("US name VIRGIN") << 2 << false << -1 << "VIRGIN" << "254     Virgin Islands";
    QTest::newRow("US name WASHINGTON") << 2 << false << -1 << "WASHINGTON" << "248WA   Washington";
    QTest::newRow("US name WASHINGTON D") << 2 << false << -1 << "WASHINGTON D" << "255WA   Washington DC";
    QTest::newRow("Canada code N") << 3 << true << -1 << "N" << "   NB   New Brunswick";
    QTest::newRow("Canada code NS") << 3 << true << -1 << "NS" << "   NS   Nova Scotia";
    QTest::newRow("Russia name MOSKOW") << 4 << false << -1 << "MOSKOW" << "        Moskow region";
    QTest::newRow("Russia code finds nothing") << 4 << true << 2 << "AB" << "";
    QTest::newRow("Ukraine name KIEV") << 5 << false << -1 << "KIEV" << "        Kiev city";
    QTest::newRow("Australia code N") << 6 << true << -1 << "N" << "   NSW  New South Wales";
    QTest::newRow("Brazil code MS") << 8 << true << -1 << "MS" << "   MS   Mato Grosso Do Sul";
    QTest::newRow("England name AVON") << 13 << false << -1 << "AVON" << "        Avon";
    QTest::newRow("England name NORTH") << 13 << false << -1 << "NORTH" << "        North of England";
    QTest::newRow("France name ILL") << 14 << false << -1 << "ILL" << "        Ill-de-France";
    QTest::newRow("Spain name LAS") << 15 << false << -1 << "LAS" << "        las Palmas";
    QTest::newRow("China name HONG") << 16 << false << -1 << "HONG" << "        Hong Kong";
}

void tst_search::typingSelectsFirstMatch()
{
    QFETCH(int, page);
    QFETCH(bool, byCode);
    QFETCH(int, preselected);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    showPage(*form, page);
    TListBox *listBox = listOnShow(*form);
    QVERIFY(listBox);
    if (preselected >= 0)
        listBox->SetItemIndex(preselected);

    QLineEdit *edit = byCode ? form->edCode : form->edName;
    edit->setFocus();
    // The last key is held back so that the selection just before it can be noted. For ADA this
    // types AD; for a one-letter text it types nothing.
    QTest::keyClicks(edit, typed.chopped(1));
    const QString beforeLastKey = selectedRow(listBox);
    QTest::keyClicks(edit, typed.right(1));

    QCOMPARE(selectedRow(listBox), expected.isEmpty() ? beforeLastKey : expected);
    // Equal text could hide a move between rows that read the same, so the index is checked too.
    // That works only for a single key, as an earlier key of a longer text may have moved the
    // selection itself.
    if (expected.isEmpty() && preselected >= 0 && typed.size() == 1)
        QCOMPARE(listBox->ItemIndex(), preselected);
}

void tst_search::emptyTextSelectsFirstRow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byCode");
    QTest::newRow("domains code") << 0 << true;
    QTest::newRow("domains name") << 0 << false;
    QTest::newRow("Brazil code") << 8 << true;
    QTest::newRow("Italy name") << 10 << false;
}

void tst_search::emptyTextSelectsFirstRow()
{
    QFETCH(int, page);
    QFETCH(bool, byCode);
    showPage(*form, page);
    TListBox *listBox = listOnShow(*form);
    // Starting from the last row makes sure that index 0 at the end comes from the search.
    listBox->SetItemIndex(listBox->Count() - 1);

    QLineEdit *edit = byCode ? form->edCode : form->edName;
    // An edit that is already empty reports no change, so a letter is typed first and then
    // deleted.
    QTest::keyClicks(edit, "Q");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(listBox->ItemIndex(), 0);
}

void tst_search::typingClearsOtherEditWithoutSearching()
{
    TListBox *listBox = form->lbDomain;
    QTest::keyClicks(form->edCode, "GB");
    QCOMPARE(selectedRow(listBox), QStringLiteral("  1GB   United Kingdom"));

    // Clearing the code edit must not search: an empty code text would select row 0.
    QTest::keyClicks(form->edName, "XQXQ");
    QCOMPARE(form->edCode->text(), QString());
    QCOMPARE(selectedRow(listBox), QStringLiteral("  1GB   United Kingdom"));

    // Z both empties the name edit and searches: the first code with Z is ZA.
    QTest::keyClicks(form->edCode, "Z");
    QCOMPARE(form->edName->text(), QString());
    QCOMPARE(selectedRow(listBox), QStringLiteral("199ZA   South Africa"));
}

void tst_search::whoIsPageIgnoresSearches()
{
    form->edName->setText(QStringLiteral("ITALY"));
    const int selected = form->lbDomain->ItemIndex();
    showPage(*form, 1);
    // On the domain page AD would select Andorra and empty the name edit. Here neither may happen,
    // which the next two checks show.
    form->edCode->setText(QStringLiteral("AD"));
    QCOMPARE(form->edName->text(), QStringLiteral("ITALY"));
    QCOMPARE(form->lbDomain->ItemIndex(), selected);
}

void tst_search::editsUpperCaseWhatIsTyped()
{
    QTest::keyClicks(form->edName, "united k");
    QCOMPARE(form->edName->text(), QStringLiteral("UNITED K"));
    // "UNITED K" has eight characters. Rewriting the text in upper case must leave the cursor
    // behind the last one, or the next key would land in the wrong place.
    QCOMPARE(form->edName->cursorPosition(), 8);
    QTest::keyClicks(form->edCode, "gb");
    QCOMPARE(form->edCode->text(), QStringLiteral("GB"));
    form->edHost->setFocus();
    QTest::keyClicks(form->edHost, "Example.Org");
    QCOMPARE(form->edHost->text(), QStringLiteral("Example.Org"));
}

void tst_search::selectedRowIsScrolledIntoView()
{
    TListBox *listBox = form->lbDomain;
    QTest::keyClicks(form->edCode, "ZW");
    QCOMPARE(listBox->ItemIndex(), 267);
    // The rectangle is in viewport coordinates, so it can be compared with the viewport's own; a
    // row cut off at the edge fails as well.
    const QRect row = listBox->visualRect(listBox->model()->index(267, 0));
    QVERIFY(listBox->viewport()->rect().contains(row));
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
