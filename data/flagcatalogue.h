#pragma once

// The flag catalogue: the bitmap resource name of each flag number 1 to 255,
// indexed directly by the number (entry 0 is none). The region bitmaps of the
// Canada, Australia and Brazil pages and the two pictures of the bar's "General"
// button are named directly, not through the catalogue.
constexpr int FlagCatalogueSize = 255;
extern const char *const FlagCatalogue[FlagCatalogueSize + 1];

// The catalogue name of a flag number; nullptr for a number outside 1 to 255.
const char *FlagName(int number);

constexpr int RegionBitmapCount = 50;
extern const char *const RegionBitmapNames[RegionBitmapCount];

constexpr int BarBitmapCount = 2;
extern const char *const BarBitmapNames[BarBitmapCount];
