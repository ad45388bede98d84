#pragma once

// The event types of the components: each is a handler the owner assigns, called
// with the component as Sender.

#include <Qt>

#include <functional>

class QObject;
class TClientSocket;

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                       int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

// The bar asks before a click changes its selection; the handler may clear CanChange.
using TGXOutlookChangingEvent = std::function<void(QObject *Sender, bool &CanChange)>;

enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

using TSocketNotifyEvent = std::function<void(QObject *Sender, TClientSocket *Socket)>;
using TSocketErrorEvent =
    std::function<void(QObject *Sender, TClientSocket *Socket, TErrorEvent ErrorEvent, int &ErrorCode)>;
