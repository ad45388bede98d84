/*
 * Keeps each message also as UTF-8 bytes, so that the pointer what() returns stays valid while the
 * exception lives.
 */
#include "platform/exceptions.h"

Exception::Exception(const QString &message)
    : FMessage(message), FUtf8(message.toUtf8())
{
}

EListError::EListError(int index)
    : Exception(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

EConvertError::EConvertError(const QString &sourceClass, const QString &destClass)
    : Exception(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceClass, destClass))
{
}
