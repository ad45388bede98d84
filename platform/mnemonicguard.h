#pragma once

#include <QObject>

class QWidget;

// Keeps an edit from typing the letter of an Alt+letter that no mnemonic on
// show took: such a key is a mnemonic that missed, not text. AltGr, which
// types characters on many keyboards, is not Alt.
class TMnemonicGuard : public QObject
{
public:
    // The guard is owned by the edit and watches it from then on.
    static void Attach(QWidget *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
