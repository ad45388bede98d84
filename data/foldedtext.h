#pragma once

#include <QString>
#include <QStringView>

// A name as a search compares it: accents and other marks dropped, case
// folded, so that "CORDOBA", "Córdoba" and "córdoba" are one text.
QString FoldedText(QStringView text);
