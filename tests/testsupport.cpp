/*
 * Small helpers with no state of their own, which give tests repeatable input and output: pixels
 * in one format, text of a set size, and address lookups that need no name server.
 */
#include "testsupport.h"

#include <QWidget>

#include <netdb.h>

namespace testsupport {

QImage Render(QWidget &widget)
{
    // One fixed format lets images be compared whatever format the grab came in.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint Centre(const TRect &r)
{
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

QByteArray NumberedLines(int Bytes, const QByteArray &Before, const QByteArray &After)
{
    QByteArray text;
    // The number adds at least one digit, so the loop ends even with Before and After empty.
    for (int i = 0; text.size() < Bytes; ++i)
        text += Before + QByteArray::number(i) + After;
    text.truncate(Bytes);
    return text;
}

} // namespace testsupport

char *toString(const TRect &r)
{
    // QTest frees the text with delete[], which matches qstrdup().
    return qstrdup(QStringLiteral("TRect(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)
                       .toLatin1().constData());
}

int testsupport::AnswerNumerically(const QString &Address, const char *Service, const addrinfo *Hints, addrinfo **Result)
{
    if (Address.isEmpty())
        return EAI_NONAME;
    // Hints is const and must not be null, so the flag goes into a copy. AI_NUMERICHOST makes
    // getaddrinfo() fail on a host name instead of looking it up.
    addrinfo numeric = *Hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return ::getaddrinfo(Address.toLatin1().constData(), Service, &numeric, Result);
}
