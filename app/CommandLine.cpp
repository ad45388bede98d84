#include "app/CommandLine.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of
// the arguments, each accepted with one dash or two (and "-style=NAME").
// Whether a name takes the next argument as its value decides what that
// argument is, so each is listed with it.
struct TQtOption { const char *Name; bool TakesValue; };
constexpr TQtOption QtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true},
    {"geometry", true}, {"icon", true}, {"title", true}, {"display", true}, {"name", true}, {"visual", true},
    {"session", true}, {"style", true}, {"stylesheet", true}, {"qmljsdebugger", true},
    {"reverse", false}, {"widgetcount", false}, {"testability", false}, {"nograb", false}, {"dograb", false},
    {"qdevel", false}, {"qdebug", false},
};

void AddQtOptions(QCommandLineParser &parser)
{
    for (const TQtOption &option : QtOptions) {
        QCommandLineOption qtOption(QString::fromLatin1(option.Name));
        if (option.TakesValue)
            qtOption.setValueName(QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
}

} // namespace

TCommandLine::TCommandLine()
{
    FParser.setApplicationDescription(
        QStringLiteral("Top-level domain codes, the subdivisions of fifteen countries and WHOIS queries."));
    // Qt's options have one dash and long names ("-style"), so single-dash
    // words are names, not clusters of letters.
    FParser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    FParser.addHelpOption();
    FParser.addVersionOption();
    AddQtOptions(FParser);
}

// Help and version win over anything else on the line, as the parser's own
// processing has it; what is left after the options must be nothing.
TCommandLine::TAction TCommandLine::Read(const QStringList &Arguments)
{
    FErrorText.clear();
    if (!FParser.parse(Arguments)) {
        FErrorText = FParser.errorText();
        return caError;
    }
    if (FParser.isSet(QStringLiteral("version")))
        return caVersion;
    if (FParser.isSet(QStringLiteral("help")) || FParser.isSet(QStringLiteral("help-all")))
        return caHelp;
    if (!FParser.positionalArguments().isEmpty()) {
        FErrorText = QStringLiteral("unexpected argument ") + FParser.positionalArguments().first();
        return caError;
    }
    return caRun;
}

// The help text names the program as it was called, which only an
// application object knows; a core application needs no display.
void TCommandLine::Answer(int argc, char *argv[])
{
    QCoreApplication terminal(argc, argv);
    FParser.process(terminal);
    std::exit(EXIT_SUCCESS);
}
