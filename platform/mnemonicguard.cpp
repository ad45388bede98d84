#include "platform/mnemonicguard.h"

#include <QKeyEvent>
#include <QWidget>

void TMnemonicGuard::Attach(QWidget *edit)
{
    edit->installEventFilter(new TMnemonicGuard(edit));
}

// Shortcuts are matched before the key reaches the edit: a key press that
// arrives here with Alt held matched none.
bool TMnemonicGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool altOnly = (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier));
        if (altOnly && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
