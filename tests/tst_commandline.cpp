// The command line: what each argument list does, how the program ends on the
// terminal without a display, and that the man page documents every option
// that --help lists (and none that it does not).
#include "app/CommandLine.h"
#include "app/ProgramInfo.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

// Checks argument handling at two levels: readsArguments calls the parser inside this process,
// while the terminal test starts the built program and compares its exit status and output. For
// the man page, initTestCase keeps the output of --help in FHelp, from which later data functions
// build rows, so it has to succeed before them. helpOptions and manOptions turn the two texts into
// the same form, a list of plain dashed names per option, and a pair of tests compares them in
// opposite directions. The metatype declaration lets the action enum be a column of test data.
Q_DECLARE_METATYPE(TCommandLine::TAction)

namespace {

// The program's environment with no display at all: no X11 or Wayland
// display, and no platform chosen.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A platform set for the test run itself, such as offscreen, would otherwise pass to the
    // program and hide that it needs a display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

struct TRun
{
    // The defaults describe a run that did not finish: no row expects a crash exit or the code -1,
    // so a timeout cannot pass as a result.
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1;
    QString Out;
    QString Err;
};

TRun runProgram(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    // Connected before the start, so that the end of a very short run is not missed.
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(QUILLON_PROGRAM), arguments);
    TRun run;
    // A program that cannot be started emits no finished signal, so that case also waits the full
    // 30 seconds and returns the defaults.
    if (!finished.wait(30000))
        return run;
    run.Status = program.exitStatus();
    run.Code = program.exitCode();
    run.Out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// The option names of --help's option lines ("  -h, --help  Displays..."),
// one list per line.
QList<QStringList> helpOptions(const QString &help)
{
    QList<QStringList> options;
    // The capture ends at the first double space or at the line's end: "  -h, --help  Displays"
    // gives "-h, --help". Wrapped description lines are indented further and have no dash in the
    // third column, so they do not match.
    static const QRegularExpression line(QStringLiteral("^  (-[^ ].*?)(?:  |$)"), QRegularExpression::MultilineOption);
    // Takes inner dashes along, so "--help-all" is one name, and allows a question mark for "-?".
    static const QRegularExpression name(QStringLiteral("--?[A-Za-z0-9?][A-Za-z0-9-]*"));
    for (auto lines = line.globalMatch(help); lines.hasNext();) {
        QStringList names;
        for (auto names_ = name.globalMatch(lines.next().captured(1)); names_.hasNext();)
            names.append(names_.next().captured());
        options.append(names);
    }
    return options;
}

QString manPage()
{
    QFile file(QStringLiteral(QUILLON_MAN_PAGE));
    // A page that cannot be opened reads as empty; initTestCase then fails because no options are
    // found in it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The man page's OPTIONS section, up to the next section.
QString manOptionsSection(const QString &page)
{
    // The newline in front ties the heading to the start of a line.
    const int start = page.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    if (start < 0)
        return QString();
    // Searching from start + 1 steps over the OPTIONS heading, which would otherwise match itself
    // and leave an empty section. If no section follows, the length -1 takes the rest of the page.
    const int end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// An option name as roff writes it: every dash escaped.
QString roffName(const QString &name)
{
    // replace works in place, hence the copy. "--help-all" becomes "\-\-help\-all".
    return QString(name).replace(u'-', QStringLiteral("\\-"));
}

// The option names of the man page's tagged paragraphs in OPTIONS: the line
// after each ".TP".
QList<QStringList> manOptions(const QString &section)
{
    QList<QStringList> options;
    // Matches only a .TP with nothing after it on its line; a tag written with an indent argument
    // is not seen.
    static const QRegularExpression tag(QStringLiteral("^\\.TP\\n(.*)$"), QRegularExpression::MultilineOption);
    // A backslash continues the name only when a dash follows, so in "\fB\-\-help\fR" the match is
    // "\-\-help" and the font changes stay out.
    static const QRegularExpression name(QStringLiteral("(?:\\\\-)+[A-Za-z0-9?](?:[A-Za-z0-9]|\\\\-)*"));
    for (auto tags = tag.globalMatch(section); tags.hasNext();) {
        QStringList names;
        for (auto names_ = name.globalMatch(tags.next().captured(1)); names_.hasNext();)
            names.append(names_.next().captured().replace(QStringLiteral("\\-"), QStringLiteral("-")));
        // A tag without any option name still adds an empty list, which helpListsManPageOption
        // reports as a failure.
        options.append(names);
    }
    return options;
}

} // namespace

class tst_commandline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsArguments_data();
    void readsArguments();
    void endsOnTerminal_data();
    void endsOnTerminal();
    void manPageDocumentsHelpOption_data();
    void manPageDocumentsHelpOption();
    void helpListsManPageOption_data();
    void helpListsManPageOption();

private:
    QString FHelp;
};

void tst_commandline::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramInfo::Version));
    const TRun help = runProgram({QStringLiteral("--help")}, withoutDisplay());
    QCOMPARE(help.Code, 0);
    FHelp = help.Out;
    // Without this check and the next, a parsing failure would leave the man page tests with no
    // rows, and nothing would be compared.
    QVERIFY2(!helpOptions(FHelp).isEmpty(), qPrintable(FHelp));
    QVERIFY2(!manOptions(manOptionsSection(manPage())).isEmpty(), QUILLON_MAN_PAGE);
}

void tst_commandline::readsArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TCommandLine::TAction>("action");
    QTest::addColumn<QString>("error");
    using A = TCommandLine;
    // A null QString compares equal to an empty one, so this stands for no error text.
    const QString none;
    QTest::newRow("no arguments") << QStringList() << A::caRun << none;
    QTest::newRow("--help") << QStringList{"--help"} << A::caHelp << none;
    QTest::newRow("-h") << QStringList{"-h"} << A::caHelp << none;
    QTest::newRow("--help-all") << QStringList{"--help-all"} << A::caHelp << none;
    QTest::newRow("--version") << QStringList{"--version"} << A::caVersion << none;
    QTest::newRow("-v") << QStringList{"-v"} << A::caVersion << none;
    // Version is chosen although help comes first in the list.
    QTest::newRow("version before help") << QStringList{"--help", "--version"} << A::caVersion << none;
    // Help outranks the error that the same stray argument causes when it stands alone.
    QTest::newRow("help despite a stray argument") << QStringList{"stray", "--help"} << A::caHelp << none;
    QTest::newRow("stray argument") << QStringList{"stray"} << A::caError << "unexpected argument stray";
    QTest::newRow("the first of two stray arguments") << QStringList{"one", "two"} << A::caError
                                                       << "unexpected argument one";
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << A::caError
                                    << "Unknown option 'no-such-option'.";
    // The two letters are read as the one name "hv", so neither -h nor -v takes effect.
    QTest::newRow("letters are no cluster of short options") << QStringList{"-hv"} << A::caError
                                                             << "Unknown option 'hv'.";
    // After "--" everything is a plain argument, even what looks like an option.
    QTest::newRow("an option after --") << QStringList{"--", "--help"} << A::caError << "unexpected argument --help";
    // "fusion" must be taken as the value of -style; left over, it would be a stray argument and
    // give caError.
    QTest::newRow("Qt option and its value") << QStringList{"-style", "fusion"} << A::caRun << none;
    QTest::newRow("Qt option with two dashes") << QStringList{"--platform", "offscreen"} << A::caRun << none;
    QTest::newRow("Qt option with =") << QStringList{"-style=fusion"} << A::caRun << none;
    QTest::newRow("Qt options of the X11 platform") << QStringList{"-display", ":1", "-name", "q", "-nograb"}
                                                    << A::caRun << none;
    QTest::newRow("Qt flag") << QStringList{"-reverse"} << A::caRun << none;
    // The counterpart of the -style row: a flag must not swallow the word after it.
    QTest::newRow("Qt flag takes no value") << QStringList{"-reverse", "stray"} << A::caError
                                            << "unexpected argument stray";
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << A::caError
                                                 << "Missing value after '-platform'.";
    QTest::newRow("Qt option and version") << QStringList{"-platform", "offscreen", "--version"} << A::caVersion
                                           << none;
}

void tst_commandline::readsArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(TCommandLine::TAction, action);
    QFETCH(QString, error);
    TCommandLine commandLine;
    // The first element takes the place of the program's name, so the row without arguments still
    // passes a list of one.
    QCOMPARE(commandLine.Read(QStringList{QStringLiteral("quillon")} + arguments), action);
    QCOMPARE(commandLine.ErrorText(), error);
}

void tst_commandline::endsOnTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");  // an offscreen display; without, none at all
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString none;
    const QString version = QStringLiteral("quillon " QUILLON_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << none;
    QTest::newRow("Qt option and -v") << QStringList{"-style", "fusion", "-v"} << false << 0 << version << none;
    QTest::newRow("stray argument") << QStringList{"stray"} << false << 1 << none
                                    << "quillon: unexpected argument stray\n";
    // The xcb platform could not start without a display, so this row shows that arguments are
    // judged before the platform is loaded.
    QTest::newRow("stray argument after a Qt option") << QStringList{"-platform", "xcb", "stray"} << false << 1
                                                      << none << "quillon: unexpected argument stray\n";
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << false << 1 << none
                                    << "quillon: Unknown option 'no-such-option'.\n";
    QTest::newRow("option without its value") << QStringList{"-style"} << false << 1 << none
                                              << "quillon: Missing value after '-style'.\n";
    // A display must change neither the message nor the status.
    QTest::newRow("stray argument, with a display") << QStringList{"stray"} << true << 1 << none
                                                    << "quillon: unexpected argument stray\n";
}

// The status and the whole of what the program prints: an option error must
// not first ask for a display (Qt would end the program with an abort).
void tst_commandline::endsOnTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment environment = withoutDisplay();
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const TRun run = runProgram(arguments, environment);
    // Checked first, since an exit code means nothing after a crash; a run that timed out fails
    // here too.
    QCOMPARE(run.Status, QProcess::NormalExit);
    QCOMPARE(run.Code, code);
    QCOMPARE(run.Out, out);
    QCOMPARE(run.Err, err);
}

void tst_commandline::manPageDocumentsHelpOption_data()
{
    QTest::addColumn<QStringList>("names");
    // Qt Test calls a data function just before its test, after initTestCase, so FHelp is already
    // filled. The row copies its name, so the temporary string may go.
    for (const QStringList &names : helpOptions(FHelp))
        QTest::newRow(qPrintable(names.join(QStringLiteral(", ")))) << names;
}

// Each name of the option, both "-h" and "--help", in OPTIONS; "--help" found
// inside "--help-all" does not count.
void tst_commandline::manPageDocumentsHelpOption()
{
    QFETCH(QStringList, names);
    const QString section = manOptionsSection(manPage());
    for (const QString &name : names) {
        // Escaping is needed because the roff form holds backslashes, and "-?" a question mark,
        // which are special in a pattern. For "-h" the lookahead turns down the "\-h" inside
        // "\-\-help", as an "e" follows it.
        const QRegularExpression written(QRegularExpression::escape(roffName(name))
                                         + QStringLiteral("(?![A-Za-z0-9]|\\\\-)"));
        QVERIFY2(section.contains(written), qPrintable(name + QStringLiteral(" is not in the man page's OPTIONS")));
    }
}

void tst_commandline::helpListsManPageOption_data()
{
    QTest::addColumn<QStringList>("names");
    for (const QStringList &names : manOptions(manOptionsSection(manPage())))
        QTest::newRow(qPrintable(names.join(QStringLiteral(", ")))) << names;
}

void tst_commandline::helpListsManPageOption()
{
    QFETCH(QStringList, names);
    // An empty list would pass the loop below without a single comparison.
    QVERIFY(!names.isEmpty());
    // All names go into one flat list, so a name counts wherever --help lists it, even if the two
    // texts group short and long forms differently.
    QStringList listed;
    for (const QStringList &option : helpOptions(FHelp))
        listed += option;
    for (const QString &name : names)
        QVERIFY2(listed.contains(name), qPrintable(name + QStringLiteral(" is documented but --help does not list it")));
}

// Only a QCoreApplication is created, so the test itself needs no display, yet there is an event
// loop for the signal spy to wait in.
QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
