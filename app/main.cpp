#include "app/Main.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "platform/fonts.h"
#include "query/Terminal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

namespace {

const QString WhoIsOption = QStringLiteral("whois");
const QString JsonOption = QStringLiteral("json");

// --help, --version and --whois answer on the terminal and end the program
// before any window (or display) is needed.
void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Top-level domain codes, the subdivisions of fifteen countries and WHOIS queries."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({WhoIsOption,
                      QStringLiteral("Ask about QUERY (a domain, an address or an AS number) as the WhoIs page does, "
                                     "print the summary and every server's reply, and exit: 0 answered, "
                                     "1 no such object, 2 failed."),
                      QStringLiteral("QUERY")});
    parser.addOption({JsonOption, QStringLiteral("With --whois: print the summary as one JSON object instead.")});
}

// --help, --help-all, --version and --whois are answered by a core
// application, which needs no display: the parser prints the text and ends
// the program, or the query runs and its status ends it.
// Returns the exit status of a query, or -1 where the window is to start.
int AnswerOnTerminal(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(arguments);
    const bool whois = parser.isSet(WhoIsOption) && !parser.isSet(QStringLiteral("help"))
        && !parser.isSet(QStringLiteral("version"));
    if (!whois && !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))
        && !parser.isSet(QStringLiteral("version")))
        return -1;
    QCoreApplication terminal(argc, argv);
    parser.process(terminal);
    if (!parser.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "quillon: unexpected argument " << parser.positionalArguments().first() << '\n';
        return Terminal::Failed;
    }
    return Terminal::RunFromCommandLine(parser.value(WhoIsOption), parser.isSet(JsonOption));
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareProcess();
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramInfo::Version));
    const int answered = AnswerOnTerminal(argc, argv);
    if (answered >= 0)
        return answered;

    TFontConfigPreload fonts;
    QApplication application(argc, argv);
    fonts.Wait(); // before an option error ends the program, with the thread still at work
    // What is left after Qt took its own options must be nothing: unknown
    // options and stray arguments are reported and end the program.
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "quillon: unexpected argument " << parser.positionalArguments().first() << '\n';
        return 1;
    }
    if (parser.isSet(JsonOption)) {
        QTextStream(stderr) << "quillon: --json goes with --whois\n";
        return 1;
    }

    PrepareApplication();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
