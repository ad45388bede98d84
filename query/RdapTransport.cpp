#include "query/RdapTransport.h"

#include <QFileInfo>
#include <QLibrary>

// The build and the installation both put the module at the same place
// relative to the program's own directory (QUILLON_RDAP_MODULE). That
// directory is asked of the kernel, once, rather than of the application
// object, whose cache of it is not meant for the query's worker thread.
QString TRdapTransport::ModulePath()
{
    static const QString ProgramDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return ProgramDir + QLatin1Char('/') + QLatin1String(QUILLON_RDAP_MODULE);
}

std::unique_ptr<TRdapTransport> TRdapTransport::Create(QString *Error)
{
    return CreateFrom(ModulePath(), Error);
}

// QLibrary keeps a loaded module for the rest of the run (it unloads only
// when asked), so after the first request this is a lookup of the entry.
std::unique_ptr<TRdapTransport> TRdapTransport::CreateFrom(const QString &ModulePath, QString *Error)
{
    QLibrary Module(ModulePath);
    const auto Factory = reinterpret_cast<TFactory>(Module.resolve(EntryPoint));
    std::unique_ptr<TRdapTransport> Transport(Factory ? Factory(InterfaceVersion) : nullptr);
    if (!Transport && Error)
        *Error = Factory ? QStringLiteral("RDAP is not available: %1 belongs to another version of Quillon").arg(ModulePath)
                         : QStringLiteral("RDAP is not available: %1").arg(Module.errorString());
    return Transport;
}
