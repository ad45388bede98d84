#include "app/Main.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The program takes no options of its own; --help and --version answer on the
// terminal and end the program before any window (or display) is needed.
void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Top-level domain codes, the subdivisions of fifteen countries and WHOIS queries."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help, --help-all and --version are answered by a core application, which
// needs no display: the parser prints the text and ends the program.
void AnswerOnTerminal(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(arguments);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))
        && !parser.isSet(QStringLiteral("version")))
        return;
    QCoreApplication terminal(argc, argv);
    parser.process(terminal);
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareProcess();
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramInfo::Version));
    AnswerOnTerminal(argc, argv);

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

    PrepareApplication();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
