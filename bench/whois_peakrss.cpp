// Peak RSS of the whole program while the WhoIs page takes a huge or an
// endless reply: a 200 MiB reply, then a server that never stops sending.
// Prints how each query ended, how much the memo shows and the peak RSS.
#include "app/Main.h"
#include "app/Startup.h"
#include "components/PXWhoIs.h"
#include "platform/textview.h"
#include "tests/loopbackserver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Ask(TfrmMain &form, const TServerScript &script, const char *what)
{
    TLoopbackServer server(script);
    form.PXWhoIs->SetAutoSelectServer(false);
    form.PXWhoIs->SetAddress(server.AddressText());
    form.PXWhoIs->SetPort(server.Port());
    form.edHost->setText(QStringLiteral("example.org"));
    form.btnWhoIsClick(form.btnWhoIs);
    while (form.WhoIsQuery()->Running())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.memoWhoIs()->viewport()->repaint();
    std::printf("%-18s memo %d lines, last \"%s\"; peak RSS so far %.1f MiB\n", what, form.memoWhoIs()->LineCount(),
                qPrintable(form.memoWhoIs()->Line(form.memoWhoIs()->LineCount() - 1)), PeakRssKiB() / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrepareApplication();
    TfrmMain form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.pcMode->setCurrentIndex(1);
    form.pcModeChange(form.pcMode);
    std::printf("before any query: peak RSS %.1f MiB\n", PeakRssKiB() / 1024.0);

    const QByteArray line = "Registrant Street: 12345 Some long road name, Apt 7\r\n";
    // Sent in 1 MiB pieces, so that the server holds no more than the client.
    const QByteArray mebibyte = line.repeated((1 << 20) / line.size() + 1).left(1 << 20);
    TServerScript huge{TServerStep::Read()};
    for (int i = 0; i < 200; ++i)
        huge.push_back(TServerStep::Write(mebibyte));
    huge.push_back(TServerStep::Finish());
    Ask(form, huge, "200 MiB reply:");
    Ask(form, {TServerStep::Read(), TServerStep::Endless(mebibyte)}, "endless reply:");
    return 0;
}
