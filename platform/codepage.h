#pragma once

#include <QByteArrayView>
#include <QString>

// Single-byte text in the Cyrillic Windows code page (1251): one character per
// byte, as the memo's character set shows it.
QString FromWindows1251(QByteArrayView bytes);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(QByteArrayView bytes);
