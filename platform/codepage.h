#pragma once

#include <QByteArrayView>
#include <QString>

// Single-byte text in the Cyrillic Windows code page (1251): one character per
// byte, as the memo's character set shows it.
QString FromWindows1251(QByteArrayView bytes);
