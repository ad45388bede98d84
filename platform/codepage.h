#pragma once

#include <QByteArrayView>
#include <QString>

// Single-byte text in the Cyrillic Windows code page (1251): one character per
// byte, as the memo's character set shows it.
// The platform's converter when it has this code page (Qt built with ICU),
// otherwise the program's own table.
QString FromWindows1251(QByteArrayView bytes);
// The program's own table alone.
QString FromWindows1251Table(QByteArrayView bytes);
