/*
 * Reads fixed-column lookup rows through string views; columns are counted from 1, so a column
 * loses one when it becomes an index.
 */
#include "data/lookuprow.h"

namespace LookupRow {

int FlagNumber(QStringView row)
{
    const QStringView field = row.left(NumberWidth);
    int i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    // A field that is blank or holds a sign alone has no digits and reads as 0.
    if (i == field.size())
        return 0;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < u'0' || field[i] > u'9')
            return 0;
        value = value * 10 + (field[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

static QChar upperAsciiLetter(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

static bool beginsWith(QStringView piece, QStringView typed)
{
    // mid() stops at the row's end, so a row with too little text fails here, before the loop
    // indexes it.
    if (piece.size() != typed.size())
        return false;
    for (qsizetype k = 0; k < typed.size(); ++k)
        if (upperAsciiLetter(piece[k]) != typed[k])
            return false;
    return true;
}

int FirstMatch(const QStringList &rows, int column, QStringView typed)
{
    for (int i = 0; i < rows.size(); ++i)
        if (beginsWith(QStringView(rows[i]).mid(column - 1, typed.size()), typed))
            return i;
    return -1;
}

QStringList Fields(QStringView row)
{
    // Five characters from index 3 on, which are columns 4 to 8.
    const QString code = row.mid(CodeColumn - 1, NameColumn - CodeColumn).trimmed().toString();
    const QString name = row.mid(NameColumn - 1).trimmed().toString();
    return code.isEmpty() ? QStringList{name} : QStringList{code, name};
}

} // namespace LookupRow
