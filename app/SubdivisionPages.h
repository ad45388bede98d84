#pragma once

#include "data/subdivisions.h"

#include <iterator>

// What each subdivision page of the main window is, in page order. Page
// index = FirstSubdivisionPage + the entry's index; the entry's rows are the
// subdivision list of the same index, and its icon is the bar's "Countries"
// icon of the same index.
struct TSubdivisionPage
{
    const char *Page;
    const char *List;
    const char *Caption;
    const char *BarCaption;
    const char *BarBitmap;
    // The credit label under the list, or nullptr for none.
    const char *CreditLabel;
    const char *Credit;
    // Rows without a flag number show the bitmap named by this prefix and the
    // first RegionCodeLength characters of the code field, trimmed; nullptr
    // for no picture.
    const char *RegionPrefix;
    int RegionCodeLength;
};

// The domain page and the WhoIs page come first.
inline constexpr int FirstSubdivisionPage = 2;

inline constexpr TSubdivisionPage SubdivisionPages[] = {
    {"tsUSStates", "lbUSStates", "US States", "USA states", "USA", nullptr, nullptr, nullptr, 0},
    {"tsCanadaStates", "lbCanadaStates", "Canada States", "Canada", "CANADA", nullptr, nullptr, "CAN_", 3},
    {"tsRussiaStates", "lbRussiaStates", "Russia", "Russia", "RUSSIAN", "lblRussia",
     "Regions of Russia: list supplied by the Quillon contributors", nullptr, 0},
    {"tsUkraineStates", "lbUkraineStates", "Ukraine", "Ukraine", "UKRAINE", "lblUkraine",
     "Regions of Ukraine: list supplied by the Quillon contributors", nullptr, 0},
    {"tsAustralia", "lbAustralia", "Australia", "Australia", "AUSTRALIA", "lblAustralia",
     "States and territories of Australia: list supplied by the Quillon contributors", "AUS_", 3},
    {"tsSouthAfrica", "lbSouthAfrica", "South Africa", "South Africa", "SOUTHAFRICA", nullptr, nullptr, nullptr, 0},
    {"tsBrazilStates", "lbBrazilStates", "Brazil States", "Brazil", "BRAZIL", "lblBrazil",
     "States of Brazil: list supplied by the Quillon contributors", "BRAZ_", 2},
    {"tsMexicoStates", "lbMexicoStates", "Mexico States", "Mexico", "MEXICO", nullptr, nullptr, nullptr, 0},
    {"tsItaly", "lbItaly", "Italy", "Italy", "ITALIAN", nullptr, nullptr, nullptr, 0},
    {"tsGermany", "lbGermany", "Germany states", "Germany", "GERMAN", nullptr, nullptr, nullptr, 0},
    {"tsSwitzerland", "lbSwitzerland", "Switzerland cantons", "Switzerland", "SWITZELAND", nullptr, nullptr, nullptr, 0},
    {"tsEngland", "lbEngland", "England counties and regions", "England", "ENGLAND", nullptr, nullptr, nullptr, 0},
    {"tsFrance", "lbFrance", "France", "France", "FRENCH", nullptr, nullptr, nullptr, 0},
    {"tsSpain", "lbSpain", "Spain provinces", "Spain", "SPANISH", nullptr, nullptr, nullptr, 0},
    {"tsChina", "lbChina", "China: provinces, regions and municipalities", "China", "CHINA", nullptr, nullptr, nullptr, 0},
};
static_assert(std::size(SubdivisionPages) == SubdivisionListCount, "one page for each subdivision list");
