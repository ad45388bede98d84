#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The program's command line, read before the application object exists, so
// that help, the version and option errors answer on the terminal without a
// display. Qt's own options are known here too: the application takes them
// out of the arguments later, and they are no errors.
class TCommandLine
{
public:
    enum TAction { caRun, caHelp, caVersion, caError };

    TCommandLine();

    TAction Read(const QStringList &Arguments);
    QString ErrorText() const { return FErrorText; }
    const QCommandLineParser &Parser() const { return FParser; }

    // Prints the help or the version (what Read found) and ends the program.
    [[noreturn]] void Answer(int argc, char *argv[]);

private:
    QCommandLineParser FParser;
    QString FErrorText;
};
