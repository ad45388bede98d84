#pragma once

#include <QStringList>
#include <QStringView>

// A lookup row is fixed-column text: the flag number right-aligned in columns
// 1-3, the code left-aligned in columns 4-8, the name from column 9 on.
namespace LookupRow {

inline constexpr int NumberWidth = 3;
inline constexpr int CodeColumn = 4;
inline constexpr int NameColumn = 9;

// The number field read as a whole decimal number: leading blanks skipped, an
// optional sign, digits, nothing after them. Anything else reads as 0.
int FlagNumber(QStringView row);

// The index of the first row whose text from `column` (counted from 1) on
// begins with `typed`, the row's letters a to z taken as upper case; -1 when
// no row does. The empty text matches the first row.
int FirstMatch(const QStringList &rows, int column, QStringView typed);

// What a reader of the row wants: the code and the name, without the number
// field and the padding; just the name when the row has no code.
QStringList Fields(QStringView row);

} // namespace LookupRow
