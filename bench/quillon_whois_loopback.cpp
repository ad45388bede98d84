// `quillon --whois QUERY [--json]` as the program runs it (a core
// application, the WhoIs page's chain and settings, the summary and the
// hops on standard output), linked like the program, with the registries'
// host names sent to loopback servers: QUILLON_BENCH_SERVERS holds
// "host=port" pairs separated by commas. For timing the terminal mode as a
// whole process against the Debian whois client asking the same server.
#include "components/PXWhoIs.h"
#include "platform/cancel.h"
#include "query/Terminal.h"
#include "query/WhoIsChain.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return Terminal::Failed;
    QHash<QString, TWhoIsChain::TEndpoint> map;
    for (const QString &pair : qEnvironmentVariable("QUILLON_BENCH_SERVERS").split(u',', Qt::SkipEmptyParts))
        map.insert(pair.section(u'=', 0, 0), {QStringLiteral("127.0.0.1"), pair.section(u'=', 1).toInt()});
    TPXWhoIs settings;
    settings.SetPort(TPXWhoIs::WhoisPort);
    settings.SetServerList(TPXWhoIs::BuiltInServerList());
    TWhoIsChain chain;
    chain.CopySettings(settings);
    chain.SetAddressMap(map);
    chain.SetRdapFallback(false);
    TCancelToken stop;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Terminal::RunTerminalQuery(arguments.at(1), arguments.contains(QStringLiteral("--json")), chain,
                                      settings.Deadline(), out, err, stop);
}
