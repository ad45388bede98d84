#pragma once

// Helpers the tests and benchmarks share: a widget rendered to an image, the
// centre of a recorded rectangle, the message of a raised exception.

#include "platform/exceptions.h"
#include "platform/rect.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

class QWidget;
struct addrinfo;

namespace testsupport {

QImage Render(QWidget &widget);
QPoint Centre(const TRect &r);
// A reply of exactly Bytes bytes: numbered lines "<Before><n><After>", the
// last one cut where the size ends.
QByteArray NumberedLines(int Bytes, const QByteArray &Before, const QByteArray &After);
// A name lookup's answer as a stand-in resolver gives it: Address (numeric)
// for Service, or "no such name" for an empty Address.
int AnswerNumerically(const QString &Address, const char *Service, const addrinfo *Hints, addrinfo **Result);
// The message of the E that Call raises; empty when it raises none.
template <typename E = Exception, typename F>
QString ExceptionMessage(F &&Call)
{
    try {
        Call();
    } catch (const E &e) {
        return e.Message();
    }
    return QString();
}

} // namespace testsupport

// How QCOMPARE shows a rectangle.
char *toString(const TRect &r);
