#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The general exception of the program: a message for the user. Derived kinds
// only tell the failures apart; the message is what the error box shows.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    QString Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// An index outside a list: "List index out of bounds (%d)".
class EListError : public Exception
{
public:
    explicit EListError(int index);
};

// An assignment between kinds that cannot be copied: "Cannot assign a %s to a %s".
class EConvertError : public Exception
{
public:
    EConvertError(const QString &sourceClass, const QString &destClass);
};
