#include "app/HostText.h"

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

bool IsControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

QString THostText::OneLine(const QString &Text)
{
    bool clean = true;
    for (QChar c : Text)
        clean = clean && !IsLineBreak(c) && !IsControl(c);
    if (clean)
        return Text;

    QString line;
    for (QChar c : Text) {
        if (IsLineBreak(c)) {
            if (!line.trimmed().isEmpty())
                break;
            line.clear();
        } else if (!IsControl(c)) {
            line.append(c);
        }
    }
    return line.trimmed();
}
