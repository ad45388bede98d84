#pragma once

// The domain list: one lookup row per top-level domain code (flag number in
// columns 1-3, code in columns 4-8, English name from column 9), in strictly
// ascending order of the code field.
constexpr int DomainRowCount = 268;
extern const char *const DomainRows[DomainRowCount];
