/*
 * Finds the bitmap resource name of a flag by one of two routes. A lookup row goes through
 * RowFlagName(), which tries the corrections and then FlagName(), an index into the numbered
 * catalogue. A two-letter country code goes through FlagForCountryCode(), a binary search of
 * CountryFlags. The routes share many picture names but no table, so a renamed picture has to be
 * changed in each table that uses it. All the tables are constant, and the functions keep no state
 * between calls.
 */
#include "data/flagcatalogue.h"

#include "data/lookuprow.h"

#include <QString>

#include <algorithm>
#include <cstring>

// The position of a name is its flag number, and the leading nullptr makes "BRITISH" number 1.
// Adding or removing a name in the middle would shift the flag of every later number. The strings
// are resource names, so their spelling counts as it stands, and near twins are separate entries:
// "FPOLINESIA" is 34 and "FRPOLINESIA" is 153, the one CountryFlags uses for PF.
const char *const FlagCatalogue[FlagCatalogueSize + 1] = {
    nullptr,
    "BRITISH", "RUSSIAN", "BRAZIL", "DANISH", "FRENCH", "GERMAN", "ITALIAN", "PORTUGUESE", "SPANISH", "UKRAINE", // 1-10
    "USSR", "ISRAEL", "JAPAN", "CANADA", "USA", "POLAND", "BELARUS", "NETH", "AFGANISTAN", "ALBANIA", // 11-20
    "ALGERIA", "ANDORRA", "ANGOLA", "ANQUILLA", "ANTIQUA", "ARMENIA", "ARUBA", "AUSTRIA", "AZERBAIJAN", "ENGLAND", // 21-30
    "CAYMANISLES", "FALKLAND", "FAROEISLAND", "FPOLINESIA", "GIBRALTER", "HONGKONG", "NETANTILLES", "ARGENTINA", "AMSOMOA", "AUSTRALIA", // 31-40
    "BOSNIAHERZ", "BARBADOS", "BANGLADESH", "BELGIUM", "BURKINAFASO", "BULGARIA", "BAHRAIN", "BURUNDI", "BENIN", "BERMUDA", // 41-50
    "BRUNEI", "BOLIVIA", "BAHAMAS", "BHUTAN", "BOTSWANA", "BELIZE", "CONGO", "CAR", "DEMCONGO", "SWITZELAND", // 51-60
    "IVORYCOAST", "CHILE", "CAMEROON", "CHINA", "COLOMBIA", "COSTARICA", "CZECH", "SLOVAK", "CUBA", "CAPEVERDE", // 61-70
    "CYPRUS", "DJUBOUTI", "DOMINICA", "DOMINICREP", "ECUADOR", "ESTONIA", "EGYPT", "ERITREA", "ETHIOPIA", "FINLAND", // 71-80
    "FIJI", "MICRONESIA", "GABON", "GRENADA", "GEORGIA", "GUYANA", "GHANA", "GAMBIA", "GUINEA", "EQUGUINEA", // 81-90
    "GREECE", "GUATEMALA", "GUINEABISSAU", "HONDURAS", "CROATIA", "HAITI", "HUNGARY", "INDONESIA", "IRELAND", "ISLEOFMAN", // 91-100
    "INDIA", "IRAQ", "IRAN", "ICELAND", "JAMAICA", "JORDAN", "KENYA", "KYRGYZSTAN", "CAMBODIA", "COMOROS", // 101-110
    "NORTHKOREA", "SOUTHKOREA", "KUWAIT", "KAZAKHSTAN", "LAOS", "LEBANON", "STLUCIA", "STKITTS", "LIECHTENSTEIN", "SRILANKA", // 111-120
    "LIBERIA", "LESOTHO", "LITHUANIA", "LUXEMBOURG", "LATVIA", "LIBYA", "MOROCCO", "MONACO", "MOLDOVA", "MADAGASCAR", // 121-130
    "MARSHALL", "MACEDONIA", "MALI", "MYANMAR", "MONGOLIA", "MAURITANIA", "MALTA", "MALDIVES", "MALAWI", "MEXICO", // 131-140
    "MALAYSIA", "MOZAMBIQUE", "NAMIBIA", "NIGER", "NIGERIA", "NICARAGUA", "NORWAY", "NEPAL", "NEWZELAND", "OMAN", // 141-150
    "PANAMA", "PERU", "FRPOLINESIA", "PAPUANEWGUINEA", "PHILIPPINES", "PAKISTAN", "PALAU", "PARAGUAY", "QATAR", "ROMANIA", // 151-160
    "RWANDA", "SAUDIARABIA", "SOLOMONISLANDS", "SEYCHELLES", "SUDAN", "SWEDEN", "SINGAPORE", "SLOVENIA", "SIERRALEONE", "SANMARINO", // 161-170
    "SENEGAL", "SOMALIA", "SURINAME", "SAOTOME", "ELSALVADOR", "SYRIA", "SWAZILAND", "CHAD", "TOGO", "THAILAND", // 171-180
    "TAJIKISTAN", "TURKMENISTAN", "TUNISIA", "TURKEY", "TRINIDADTOBAGO", "TANZANIA", "UGANDA", "URUGUAY", "UZBEKISTAN", "VATICAN", // 181-190
    "STVINCENT", "VENEZUELA", "BRITISHVIRGINISLES", "VIETNAM", "VANUATU", "WESTERNSAMOA", "YEMEN", "YUGOSLAVIA", "SOUTHAFRICA", "ZAMBIA", // 191-200
    "ZIMBABWE", "USALABAMA", "USALASKA", "USARIZONA", "USARKANSAS", "USCALIFORNIA", "USCOLORADO", "USCONNECTICUT", "USDELAWARE", "USFLORIDA", // 201-210
    "USGEORGIA", "USHAWAII", "USIDAHO", "USILLINOIS", "USINDIANA", "USIOWA", "USKANSAS", "USKENTUCKY", "USLOUISIANA", "USMAINE", // 211-220
    "USMARYLAND", "USMASSACHUSETTS", "USMICHIGAN", "USMINNESOTA", "USMISSISSIPPI", "USMISSOURI", "USMONTANA", "USNCAROLINA", "USNDAKOTA", "USNEBRASKA", // 221-230
    "USNEVADA", "USNEWHAMP", "USNEWJERSEY", "USNEWMEXICO", "USNEWYORK", "USOHIO", "USOKLAHOMA", "USOREGON", "USPENNSYLVANIA", "USRISLAND", // 231-240
    "USSCAROLINA", "USSDAKOTA", "USTENNESSEE", "USTEXAS", "USUTAH", "USVERMONT", "USVIRGINIA", "USWASHINGTON", "USWISCONSIN", "USWVIRGINIA", // 241-250
    "USWYOMING", "PUERTORICO", "GUAM", "VIRGINIS", "USWASHINGTONDC", // 251-255
};

const char *FlagName(int number)
{
    // Keeps the index inside the array: 1 gives "BRITISH", 255 gives "USWASHINGTONDC", and 0, 256
    // or a negative number gives nullptr.
    if (number < 1 || number > FlagCatalogueSize)
        return nullptr;
    return FlagCatalogue[number];
}

// Number and code must both match, because 136 is also the right number for Mauritania: a row with
// 136 and MU shows "MAURITIUS", while one with 136 and another code still shows "MAURITANIA".
const TFlagCorrection FlagCorrections[FlagCorrectionCount] = {
    {136, "MU", "MAURITIUS"},
};

const char *RowFlagName(QStringView row)
{
    const int number = LookupRow::FlagNumber(row);
    // Columns are counted from 1 and the view from 0, hence the -1. With the layout of the domain
    // list, code from column 4 and name from column 9, this takes 5 characters from index 3. The
    // field is wider than a two-letter code, so its blanks are trimmed before the comparison,
    // which is case-sensitive.
    const QStringView code = row.mid(LookupRow::CodeColumn - 1, LookupRow::NameColumn - LookupRow::CodeColumn).trimmed();
    // The corrections come before the catalogue because a corrected number is itself valid there,
    // and FlagName() would answer with the wrong country.
    for (const TFlagCorrection &correction : FlagCorrections)
        if (correction.Number == number && code == QLatin1String(correction.Code))
            return correction.Picture;
    // A number outside the catalogue needs no test here; FlagName() answers it with nullptr.
    return FlagName(number);
}

// Grouped by prefix: 11 names for Australia, 27 for Brazil and 12 for Canada make the 50 of
// RegionBitmapCount. The count must change with the list: too many names do not compile, and too
// few leave null pointers at the end. "AUS_CI" and "AUS_NFI" also serve as the country pictures of
// CX and NF.
const char *const RegionBitmapNames[RegionBitmapCount] = {
    "AUS_ACT", "AUS_CI", "AUS_NFI", "AUS_NSW", "AUS_NT", "AUS_QLD", "AUS_SA", "AUS_TAS",
    "AUS_TSI", "AUS_VIC", "AUS_WA",
    "BRAZ_AC", "BRAZ_AL", "BRAZ_AM", "BRAZ_AP", "BRAZ_BA", "BRAZ_CE", "BRAZ_DF", "BRAZ_ES",
    "BRAZ_GO", "BRAZ_MA", "BRAZ_MG", "BRAZ_MS", "BRAZ_MT", "BRAZ_PA", "BRAZ_PB", "BRAZ_PE",
    "BRAZ_PI", "BRAZ_PR", "BRAZ_RJ", "BRAZ_RN", "BRAZ_RO", "BRAZ_RR", "BRAZ_RS", "BRAZ_SC",
    "BRAZ_SE", "BRAZ_SP", "BRAZ_TO",
    "CAN_ALB", "CAN_BI", "CAN_MAN", "CAN_NB", "CAN_NFL", "CAN_NS", "CAN_NT", "CAN_ONT",
    "CAN_PEI", "CAN_QUE", "CAN_SCH", "CAN_YUK",
};

const char *const BarBitmapNames[BarBitmapCount] = {"MAIN_DOMAINS", "MAIN_WHOIS"};

// FlagForCountryCode() searches this by halves, so the rows must stay in ascending order of their
// upper-case codes; a row out of place can hide itself or others. Each code appears once, though a
// picture may repeat, as "NORWAY" does for BV, NO and SJ. CountryFlagCount must equal the number
// of rows: a spare row at the end would have an empty code, which sorts before all the others and
// breaks the order.
const TCountryFlag CountryFlags[CountryFlagCount] = {
    {"AC", "ASCENSION"},
    {"AD", "ANDORRA"},
    {"AE", "EMIRATES"},
    {"AF", "AFGANISTAN"},
    {"AG", "ANTIQUA"},
    {"AI", "ANQUILLA"},
    {"AL", "ALBANIA"},
    {"AM", "ARMENIA"},
    {"AO", "ANGOLA"},
    {"AQ", "ANTARCTICA"},
    {"AR", "ARGENTINA"},
    {"AS", "AMSOMOA"},
    {"AT", "AUSTRIA"},
    {"AU", "AUSTRALIA"},
    {"AW", "ARUBA"},
    {"AX", "ALAND"},
    {"AZ", "AZERBAIJAN"},
    {"BA", "BOSNIAHERZ"},
    {"BB", "BARBADOS"},
    {"BD", "BANGLADESH"},
    {"BE", "BELGIUM"},
    {"BF", "BURKINAFASO"},
    {"BG", "BULGARIA"},
    {"BH", "BAHRAIN"},
    {"BI", "BURUNDI"},
    {"BJ", "BENIN"},
    {"BL", "FRENCH"},
    {"BM", "BERMUDA"},
    {"BN", "BRUNEI"},
    {"BO", "BOLIVIA"},
    {"BQ", "NETH"},
    {"BR", "BRAZIL"},
    {"BS", "BAHAMAS"},
    {"BT", "BHUTAN"},
    {"BV", "NORWAY"},
    {"BW", "BOTSWANA"},
    {"BY", "BELARUS"},
    {"BZ", "BELIZE"},
    {"CA", "CANADA"},
    {"CC", "COCOS"},
    {"CD", "DEMCONGO"},
    {"CF", "CAR"},
    {"CG", "CONGO"},
    {"CH", "SWITZELAND"},
    {"CI", "IVORYCOAST"},
    {"CK", "COOKISLANDS"},
    {"CL", "CHILE"},
    {"CM", "CAMEROON"},
    {"CN", "CHINA"},
    {"CO", "COLOMBIA"},
    {"CR", "COSTARICA"},
    {"CU", "CUBA"},
    {"CV", "CAPEVERDE"},
    {"CW", "CURACAO"},
    {"CX", "AUS_CI"},
    {"CY", "CYPRUS"},
    {"CZ", "CZECH"},
    {"DE", "GERMAN"},
    {"DJ", "DJUBOUTI"},
    {"DK", "DANISH"},
    {"DM", "DOMINICA"},
    {"DO", "DOMINICREP"},
    {"DZ", "ALGERIA"},
    {"EC", "ECUADOR"},
    {"EE", "ESTONIA"},
    {"EG", "EGYPT"},
    {"ER", "ERITREA"},
    {"ES", "SPANISH"},
    {"ET", "ETHIOPIA"},
    {"EU", "EUROPEANUNION"},
    {"FI", "FINLAND"},
    {"FJ", "FIJI"},
    {"FK", "FALKLAND"},
    {"FM", "MICRONESIA"},
    {"FO", "FAROEISLAND"},
    {"FR", "FRENCH"},
    {"GA", "GABON"},
    {"GB", "BRITISH"},
    {"GD", "GRENADA"},
    {"GE", "GEORGIA"},
    {"GF", "FRGUIANA"},
    {"GG", "GUERNSEY"},
    {"GH", "GHANA"},
    {"GI", "GIBRALTER"},
    {"GL", "GREENLAND"},
    {"GM", "GAMBIA"},
    {"GN", "GUINEA"},
    {"GP", "GUADELOUPE"},
    {"GQ", "EQUGUINEA"},
    {"GR", "GREECE"},
    {"GS", "SOUTHGEORGIA"},
    {"GT", "GUATEMALA"},
    {"GU", "GUAM"},
    {"GW", "GUINEABISSAU"},
    {"GY", "GUYANA"},
    {"HK", "HONGKONG"},
    {"HM", "AUSTRALIA"},
    {"HN", "HONDURAS"},
    {"HR", "CROATIA"},
    {"HT", "HAITI"},
    {"HU", "HUNGARY"},
    {"ID", "INDONESIA"},
    {"IE", "IRELAND"},
    {"IL", "ISRAEL"},
    {"IM", "ISLEOFMAN"},
    {"IN", "INDIA"},
    {"IO", "BRINDIANOCEAN"},
    {"IQ", "IRAQ"},
    {"IR", "IRAN"},
    {"IS", "ICELAND"},
    {"IT", "ITALIAN"},
    {"JE", "JERSEY"},
    {"JM", "JAMAICA"},
    {"JO", "JORDAN"},
    {"JP", "JAPAN"},
    {"KE", "KENYA"},
    {"KG", "KYRGYZSTAN"},
    {"KH", "CAMBODIA"},
    {"KI", "KIRIBATI"},
    {"KM", "COMOROS"},
    {"KN", "STKITTS"},
    {"KP", "NORTHKOREA"},
    {"KR", "SOUTHKOREA"},
    {"KW", "KUWAIT"},
    {"KY", "CAYMANISLES"},
    {"KZ", "KAZAKHSTAN"},
    {"LA", "LAOS"},
    {"LB", "LEBANON"},
    {"LC", "STLUCIA"},
    {"LI", "LIECHTENSTEIN"},
    {"LK", "SRILANKA"},
    {"LR", "LIBERIA"},
    {"LS", "LESOTHO"},
    {"LT", "LITHUANIA"},
    {"LU", "LUXEMBOURG"},
    {"LV", "LATVIA"},
    {"LY", "LIBYA"},
    {"MA", "MOROCCO"},
    {"MC", "MONACO"},
    {"MD", "MOLDOVA"},
    {"ME", "MONTENEGRO"},
    {"MF", "FRENCH"},
    {"MG", "MADAGASCAR"},
    {"MH", "MARSHALL"},
    {"MK", "MACEDONIA"},
    {"ML", "MALI"},
    {"MM", "MYANMAR"},
    {"MN", "MONGOLIA"},
    {"MO", "MACAO"},
    {"MP", "NMARIANAS"},
    {"MQ", "FRENCH"},
    {"MR", "MAURITANIA"},
    {"MS", "MONTSERRAT"},
    {"MT", "MALTA"},
    {"MU", "MAURITIUS"},
    {"MV", "MALDIVES"},
    {"MW", "MALAWI"},
    {"MX", "MEXICO"},
    {"MY", "MALAYSIA"},
    {"MZ", "MOZAMBIQUE"},
    {"NA", "NAMIBIA"},
    {"NC", "NEWCALEDONIA"},
    {"NE", "NIGER"},
    {"NF", "AUS_NFI"},
    {"NG", "NIGERIA"},
    {"NI", "NICARAGUA"},
    {"NL", "NETH"},
    {"NO", "NORWAY"},
    {"NP", "NEPAL"},
    {"NR", "NAURU"},
    {"NU", "NIUE"},
    {"NZ", "NEWZELAND"},
    {"OM", "OMAN"},
    {"PA", "PANAMA"},
    {"PE", "PERU"},
    {"PF", "FRPOLINESIA"},
    {"PG", "PAPUANEWGUINEA"},
    {"PH", "PHILIPPINES"},
    {"PK", "PAKISTAN"},
    {"PL", "POLAND"},
    {"PM", "STPIERRE"},
    {"PN", "PITCAIRN"},
    {"PR", "PUERTORICO"},
    {"PS", "PALESTINE"},
    {"PT", "PORTUGUESE"},
    {"PW", "PALAU"},
    {"PY", "PARAGUAY"},
    {"QA", "QATAR"},
    {"RE", "FRENCH"},
    {"RO", "ROMANIA"},
    {"RS", "SERBIA"},
    {"RU", "RUSSIAN"},
    {"RW", "RWANDA"},
    {"SA", "SAUDIARABIA"},
    {"SB", "SOLOMONISLANDS"},
    {"SC", "SEYCHELLES"},
    {"SD", "SUDAN"},
    {"SE", "SWEDEN"},
    {"SG", "SINGAPORE"},
    {"SH", "STHELENA"},
    {"SI", "SLOVENIA"},
    {"SJ", "NORWAY"},
    {"SK", "SLOVAK"},
    {"SL", "SIERRALEONE"},
    {"SM", "SANMARINO"},
    {"SN", "SENEGAL"},
    {"SO", "SOMALIA"},
    {"SR", "SURINAME"},
    {"SS", "SOUTHSUDAN"},
    {"ST", "SAOTOME"},
    {"SU", "USSR"},
    {"SV", "ELSALVADOR"},
    {"SX", "SINTMAARTEN"},
    {"SY", "SYRIA"},
    {"SZ", "SWAZILAND"},
    {"TC", "TURKSCAICOS"},
    {"TD", "CHAD"},
    {"TF", "FRENCH"},
    {"TG", "TOGO"},
    {"TH", "THAILAND"},
    {"TJ", "TAJIKISTAN"},
    {"TK", "TOKELAU"},
    {"TL", "TIMORLESTE"},
    {"TM", "TURKMENISTAN"},
    {"TN", "TUNISIA"},
    {"TO", "TONGA"},
    {"TR", "TURKEY"},
    {"TT", "TRINIDADTOBAGO"},
    {"TV", "TUVALU"},
    {"TW", "TAIWAN"},
    {"TZ", "TANZANIA"},
    {"UA", "UKRAINE"},
    {"UG", "UGANDA"},
    {"UK", "BRITISH"},
    {"UM", "USA"},
    {"US", "USA"},
    {"UY", "URUGUAY"},
    {"UZ", "UZBEKISTAN"},
    {"VA", "VATICAN"},
    {"VC", "STVINCENT"},
    {"VE", "VENEZUELA"},
    {"VG", "BRITISHVIRGINISLES"},
    {"VI", "VIRGINIS"},
    {"VN", "VIETNAM"},
    {"VU", "VANUATU"},
    {"WF", "WALLISFUTUNA"},
    {"WS", "WESTERNSAMOA"},
    {"YE", "YEMEN"},
    {"YT", "MAYOTTE"},
    {"ZA", "SOUTHAFRICA"},
    {"ZM", "ZAMBIA"},
    {"ZW", "ZIMBABWE"},
};

// Returns the upper-case form of an ASCII letter, or 0 for anything else. The ranges are compared
// directly, so neither the locale nor Unicode case rules play a part: 'r' is 114 - 97 + 65 = 82,
// 'R', while an accented or Cyrillic letter gives 0.
static char upperAsciiLetter(QChar c)
{
    if (c >= u'A' && c <= u'Z')
        return char(c.unicode());
    if (c >= u'a' && c <= u'z')
        return char(c.unicode() - u'a' + u'A');
    return 0;
}

const char *FlagForCountryCode(QStringView code)
{
    // The length is tested before the two characters are read, so an empty or one-letter code
    // never indexes past its end. Blanks are not trimmed: "RS " has three characters and gets
    // nullptr.
    if (code.size() != 2)
        return nullptr;
    // The closing 0 makes the key a C string that strcmp can compare with the codes in the table.
    const char key[3] = {upperAsciiLetter(code[0]), upperAsciiLetter(code[1]), 0};
    // A 0 from upperAsciiLetter() marks a character that is no letter, so "R1" ends here without a
    // search.
    if (!key[0] || !key[1])
        return nullptr;
    // lower_bound passes the table row first and the wanted key second, which is why the two
    // parameters differ in type.
    const auto byCode = [](const TCountryFlag &entry, const char *wanted) { return std::strcmp(entry.Code, wanted) < 0; };
    const TCountryFlag *end = CountryFlags + CountryFlagCount;
    const TCountryFlag *found = std::lower_bound(CountryFlags, end, key, byCode);
    // lower_bound gives the first row not below the key, which need not be a match: "EH" lands on
    // ER and is refused by the comparison. "ZZ" lies beyond the last row, ZW, and yields end, so
    // that test has to come before found is read.
    return found != end && std::strcmp(found->Code, key) == 0 ? found->Picture : nullptr;
}
