#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QTextStream>

namespace {

QStringList ArgumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    PrepareProcess();
    QCoreApplication::setApplicationName(QStringLiteral("quillon"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramInfo::Version));

    // The command line is read before the application connects to the
    // display: help, the version and option errors need none.
    TCommandLine commandLine;
    switch (commandLine.Read(ArgumentList(argc, argv))) {
    case TCommandLine::caError:
        QTextStream(stderr) << "quillon: " << commandLine.ErrorText() << '\n';
        return 1;
    case TCommandLine::caHelp:
    case TCommandLine::caVersion:
        commandLine.Answer(argc, argv);
    case TCommandLine::caRun:
        break;
    }

    TFontConfigPreload fonts;
    QApplication application(argc, argv);
    fonts.Wait(); // before the first font is asked for
    PrepareApplication();
    TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
