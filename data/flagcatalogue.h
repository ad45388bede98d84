#pragma once

#include <QStringView>

// The flag catalogue: the bitmap resource name of each flag number 1 to 255,
// indexed directly by the number (entry 0 is none). The region bitmaps of the
// Canada, Australia and Brazil pages and the two pictures of the bar's "General"
// button are named directly, not through the catalogue.
constexpr int FlagCatalogueSize = 255;
extern const char *const FlagCatalogue[FlagCatalogueSize + 1];

// The catalogue name of a flag number; nullptr for a number outside 1 to 255.
const char *FlagName(int number);

// A row whose flag number the catalogue draws wrongly: the domain table gives
// Mauritius (MU) the flag number of Mauritania (136). The stored rows and the
// numbered catalogue stay as they are; such a row is known by its number and
// code and shows a picture of its own.
struct TFlagCorrection {
    int Number;
    const char *Code;
    const char *Picture;
};
constexpr int FlagCorrectionCount = 1;
extern const TFlagCorrection FlagCorrections[FlagCorrectionCount];

// The picture of a lookup row that carries a flag number: the correction's
// picture for the rows above, else the catalogue name; nullptr when the row
// has no number in 1 to 255.
const char *RowFlagName(QStringView row);

constexpr int RegionBitmapCount = 50;
extern const char *const RegionBitmapNames[RegionBitmapCount];

constexpr int BarBitmapCount = 2;
extern const char *const BarBitmapNames[BarBitmapCount];
