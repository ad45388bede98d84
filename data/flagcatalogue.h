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

// The pictures of countries and territories by code: every ISO 3166-1 alpha-2
// code but EH, and the codes ISO reserves that are delegated as country-code
// top-level domains (AC, EU, SU, UK). Sorted by code. A code takes the
// catalogue's flag where the numbered catalogue has its country (GB and UK
// both BRITISH, SU the USSR's), a picture of its own beyond the catalogue's
// 255 (RS SERBIA, ME MONTENEGRO, ...), or, where the territory flies another
// country's flag, that country's (BV and SJ Norway's, HM Australia's, UM the
// United States', BQ the Netherlands', and TF, RE, MQ, BL, MF France's).
struct TCountryFlag {
    char Code[3];
    const char *Picture;
};
constexpr int CountryFlagCount = 252;
extern const TCountryFlag CountryFlags[CountryFlagCount];

// The bitmap resource name of the picture for a two-letter code, in either
// case: FlagForCountryCode(u"RS") is "SERBIA", FlagForCountryCode(u"gb")
// "BRITISH". nullptr for a code without a picture (EH, the withdrawn codes
// such as YU or ZR) and for anything that is not two letters.
const char *FlagForCountryCode(QStringView code);
