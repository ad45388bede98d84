#include "data/todaytable.h"

#include "data/subdivisions.h"

#include <QLatin1String>

#include <algorithm>
#include <iterator>

namespace {

using K = TCodeKind;

// Sources: "IANA" is the root zone database's record of the TLD and IANA's
// reports on its removal; "ISO" is the ISO 3166 Maintenance Agency's list of
// reserved codes and its newsletters; "UN" is the UN terminology database of
// country names; successors of withdrawn codes follow the last two letters of
// their ISO 3166-3 code (iso-codes' alpha_4), cross-checked with CLDR's
// territory containment where that code says HH (split).
constexpr TCodeNote CodeNotes[] = {
    // ISO: exceptionally reserved at the UPU's request; IANA: delegated 1997.
    {"AC", K::Reserved, 0, "Ascension Island", "", ""},
    // IANA: removed 2015-10-31 after the country's dissolution in 2010.
    {"AN", K::Removed, 2015, "", "CW SX BQ", ""},
    // ISO 3166-3 BUMM.
    {"BU", K::Withdrawn, 0, "", "MM", ""},
    // UN: the Republic of Cameroon since 1984.
    {"CM", K::Renamed, 1984, "", "", ""},
    // ISO 3166-3 CSHH: Czechoslovakia split in 1993.
    {"CS", K::Withdrawn, 0, "Czechoslovakia", "CZ SK", ""},
    // ISO 3166-3 CTKI.
    {"CT", K::Withdrawn, 0, "", "KI", ""},
    // UN: Cabo Verde since 2013.
    {"CV", K::Renamed, 2013, "", "", ""},
    // UN: Czechia as the short name since 2016.
    {"CZ", K::Renamed, 2016, "", "", ""},
    // ISO: assigned, and never delegated (IANA has no record).
    {"EH", K::NeverDelegated, 0, "", "", ""},
    // ISO: exceptionally reserved for the European Union; IANA: delegated 2005.
    {"EU", K::Reserved, 0, "European Union", "", ""},
    // ISO 3166-3 FXFR.
    {"FX", K::Withdrawn, 0, "", "FR", ""},
    // ISO 3166-3 HVBF.
    {"HV", K::Withdrawn, 0, "", "BF", ""},
    // ISO 3166-3 JTUM.
    {"JT", K::Withdrawn, 0, "", "UM", ""},
    // ISO: Anguilla has had its own code since it left the federation in 1980.
    {"KN", K::Note, 0, "", "", "Anguilla is AI"},
    // UN: Libya since 2011.
    {"LY", K::Renamed, 2011, "", "", ""},
    // ISO 3166-3 MIUM.
    {"MI", K::Withdrawn, 0, "", "UM", ""},
    // ISO newsletter of 2019: North Macedonia.
    {"MK", K::Renamed, 2019, "", "", ""},
    // ISO: no code; IANA: no TLD. The organisation is under .int.
    {"NATO", K::NoCode, 0, "", "", "NATO's sites are under INT (nato.int)"},
    // ISO 3166-3 NQAQ.
    {"NQ", K::Withdrawn, 0, "", "AQ", ""},
    // ISO 3166-3 NTHH: the zone was divided between the two in 1991.
    {"NT", K::Withdrawn, 0, "", "SA IQ", ""},
    // ISO 3166-3 PCHH, its comment: divided into FM, MH, MP and PW.
    {"PC", K::Withdrawn, 0, "", "FM MH MP PW", ""},
    // ISO 3166-3 PUUM.
    {"PU", K::Withdrawn, 0, "", "UM", ""},
    // ISO: QM to QZ are user-assigned; the Gambia's code is GM.
    {"QM", K::UserAssigned, 0, "", "GM", ""},
    // UN: Saint Helena, Ascension and Tristan da Cunha since 2009.
    {"SH", K::Renamed, 2009, "", "", ""},
    // ISO 3166-3 SUHH (withdrawn 1992); IANA: still delegated.
    {"SU", K::StillDelegated, 0, "former USSR", "", ""},
    // ISO newsletter of 2018: Eswatini.
    {"SZ", K::Renamed, 2018, "", "", ""},
    // IANA: removed 2015-02-26; ISO 3166-3 TPTL.
    {"TP", K::Removed, 2015, "", "TL", ""},
    // ISO newsletter of 2022: Türkiye.
    {"TR", K::Renamed, 2022, "", "", ""},
    // ISO: exceptionally reserved for the United Kingdom, whose code is GB.
    {"UK", K::Reserved, 0, "United Kingdom", "", "ISO's code for it is GB"},
    // IANA: removed 2008-04-10; ISO keeps UM for the islands.
    {"UM", K::Removed, 2008, "", "", "ISO keeps UM for the islands"},
    // ISO 3166-3 WKUM.
    {"WK", K::Withdrawn, 0, "", "UM", ""},
    // UN: Samoa since 1997.
    {"WS", K::Renamed, 1997, "", "", ""},
    // ISO 3166-3 YDYE.
    {"YD", K::Withdrawn, 0, "", "YE", ""},
    // IANA: removed 2010-03-30; the states that followed Serbia and Montenegro.
    {"YU", K::Removed, 2010, "", "RS ME", ""},
    // IANA: removed 2001-06-26; ISO 3166-3 ZRCD.
    {"ZR", K::Removed, 2001, "", "CD", ""},
};

struct TIdnCountry
{
    const char *Tld;
    const char *Country;
};

// IANA: the delegation record of each IDN ccTLD (the IDN ccTLD Fast Track)
// names the country or territory it serves. Sorted by Tld.
constexpr TIdnCountry IdnCountries[] = {
    {"xn--2scrj9c", "IN"},   {"xn--3e0b707e", "KR"},  {"xn--3hcrj9c", "IN"},     {"xn--45br5cyl", "IN"},
    {"xn--45brj9c", "IN"},   {"xn--4dbrk0ce", "IL"},  {"xn--54b7fta0cc", "BD"},  {"xn--80ao21a", "KZ"},
    {"xn--90a3ac", "RS"},    {"xn--90ae", "BG"},      {"xn--90ais", "BY"},       {"xn--clchc0ea0b2g2a9gcd", "SG"},
    {"xn--d1alf", "MK"},     {"xn--e1a4c", "EU"},     {"xn--fiqs8s", "CN"},      {"xn--fiqz9s", "CN"},
    {"xn--fpcrj9c3d", "IN"}, {"xn--fzc2c9e2c", "LK"}, {"xn--gecrj9c", "IN"},     {"xn--h2breg3eve", "IN"},
    {"xn--h2brj9c", "IN"},   {"xn--h2brj9c8c", "IN"}, {"xn--j1amh", "UA"},       {"xn--j6w193g", "HK"},
    {"xn--kprw13d", "TW"},   {"xn--kpry57d", "TW"},   {"xn--l1acc", "MN"},       {"xn--lgbbat1ad8j", "DZ"},
    {"xn--mgb9awbf", "OM"},  {"xn--mgba3a4f16a", "IR"}, {"xn--mgbaam7a8h", "AE"}, {"xn--mgbah1a3hjkrd", "MR"},
    {"xn--mgbai9azgqp6j", "PK"}, {"xn--mgbayh7gpa", "JO"}, {"xn--mgbbh1a", "IN"}, {"xn--mgbbh1a71e", "IN"},
    {"xn--mgbc0a9azcg", "MA"}, {"xn--mgbcpq6gpa1a", "BH"}, {"xn--mgberp4a5d4ar", "SA"}, {"xn--mgbgu82a", "IN"},
    {"xn--mgbpl2fh", "SD"},  {"xn--mgbtx2b", "IQ"},   {"xn--mgbx4cd0ab", "MY"},  {"xn--mix891f", "MO"},
    {"xn--node", "GE"},      {"xn--o3cw4h", "TH"},    {"xn--ogbpf8fl", "SY"},    {"xn--p1ai", "RU"},
    {"xn--pgbs0dh", "TN"},   {"xn--q7ce6a", "LA"},    {"xn--qxa6a", "EU"},       {"xn--qxam", "GR"},
    {"xn--rvc1e0am3e", "IN"}, {"xn--s9brj9c", "IN"},  {"xn--wgbh1c", "EG"},      {"xn--wgbl6a", "QA"},
    {"xn--xkc2al3hye2a", "LK"}, {"xn--xkc2dl3a5ee0h", "IN"}, {"xn--y9a3aq", "AM"}, {"xn--yfro4i67o", "SG"},
    {"xn--ygbi2ammx", "PS"},
};

// The country of each subdivision list, in list order.
constexpr const char *ListCountries[SubdivisionListCount] = {
    "US", "CA", "RU", "UA", "AU", "ZA", "BR", "MX", "IT", "DE", "CH", "GB", "FR", "ES", "CN",
};

// List indexes, as in SubdivisionLists.
enum : int { US, CA, RU, UA, AU, ZA, BR, MX, IT, DE, CH, ENG, FR, ES, CN };

using S = TSubdivisionKind;

// Rows whose name does not match iso-codes' (English exonyms, old spellings,
// misspellings), and every row that is no longer what it was. Sources: ISO
// 3166-2 (through iso-codes) for the codes; for the changes the laws named.
// Rows of a list not named here match iso-codes by their name.
constexpr TSubdivisionNote SubdivisionNotes[] = {
    // United States: rows that are no US state or territory.
    {US, "Alberta", S::Elsewhere, 0, "CA-AB", "a province of Canada"},
    {US, "British Columbia", S::Elsewhere, 0, "CA-BC", "a province of Canada"},
    // Compact of Free Association, in force 1986.
    {US, "Federated States Of Micronesia", S::Elsewhere, 0, "FM", "independent since 1986"},
    {US, "Northwest Territory", S::Elsewhere, 0, "CA-NT", "a territory of Canada"},
    {US, "Prince Albert Island", S::NotSubdivision, 0, "CA-PE",
     "no place of that name; Prince Edward Island is a province of Canada"},
    {US, "Virgin Islands", S::Current, 0, "US-VI", ""},
    {US, "Washington DC", S::Current, 0, "US-DC", ""},

    // Canada: Newfoundland and Labrador by the constitutional amendment of
    // 2001; Yukon by the Yukon Act of 2003; Nunavut Act, in force 1999.
    {CA, "Newfoundland", S::Renamed, 2001, "CA-NL", ""},
    {CA, "Northwest Territory", S::Current, 0, "CA-NT", "Nunavut (CA-NU) was split from it in 1999"},
    {CA, "Yukon Territory", S::Renamed, 2003, "CA-YT", ""},

    // Russia: federal subjects merged by the referendums and federal
    // constitutional laws of 2005 (Perm Krai), 2007 (Krasnoyarsk Krai from
    // 1 January, Kamchatka Krai from 1 July) and 2008 (Irkutsk Oblast from
    // 1 January, Zabaykalsky Krai from 1 March).
    {RU, "Republic of Adygea", S::Current, 0, "RU-AD", ""},
    {RU, "Republic of Altay", S::Current, 0, "RU-AL", ""},
    {RU, "Republic of Bashkortostan", S::Current, 0, "RU-BA", ""},
    {RU, "Republic of Buryatia", S::Current, 0, "RU-BU", ""},
    {RU, "Republic of Dagestan", S::Current, 0, "RU-DA", ""},
    {RU, "Ingush Republic", S::Current, 0, "RU-IN", ""},
    {RU, "Kabardino-Balkaria Republic", S::Current, 0, "RU-KB", ""},
    {RU, "Republic of Kalmykia (Halmg-Tangch)", S::Current, 0, "RU-KL", ""},
    {RU, "Karachaevo-Cherkessk Republic", S::Current, 0, "RU-KC", ""},
    {RU, "Republic of Karelia", S::Current, 0, "RU-KR", ""},
    {RU, "Republic of Komi", S::Current, 0, "RU-KO", ""},
    {RU, "Mariy Al Republic", S::Current, 0, "RU-ME", ""},
    {RU, "Republic of Mordovia", S::Current, 0, "RU-MO", ""},
    {RU, "Republic of Saha (Yakutia)", S::Current, 0, "RU-SA", ""},
    {RU, "Republic of North Osetia (Alania)", S::Current, 0, "RU-SE", ""},
    {RU, "Republic of Tatarstan (Tatarstan)", S::Current, 0, "RU-TA", ""},
    {RU, "Republic of Tyva", S::Current, 0, "RU-TY", ""},
    {RU, "Udmurtia Republic", S::Current, 0, "RU-UD", ""},
    {RU, "Republic of Hakasia", S::Current, 0, "RU-KK", ""},
    {RU, "Chechya Republic (Ichkeria)", S::Current, 0, "RU-CE", ""},
    {RU, "Chuvash Republic (Chavash)", S::Current, 0, "RU-CU", ""},
    {RU, "Altay land", S::Current, 0, "RU-ALT", ""},
    {RU, "Krasnodar land", S::Current, 0, "RU-KDA", ""},
    {RU, "Krasnoyarsk land", S::Current, 0, "RU-KYA", ""},
    {RU, "Primor'e land", S::Current, 0, "RU-PRI", ""},
    {RU, "Stavropol land", S::Current, 0, "RU-STA", ""},
    {RU, "Habarovsk land", S::Current, 0, "RU-KHA", ""},
    {RU, "Amur region", S::Current, 0, "RU-AMU", ""},
    {RU, "Arhangelsk region", S::Current, 0, "RU-ARK", ""},
    {RU, "Belgorod region", S::Current, 0, "RU-BEL", ""},
    {RU, "Bryansk region", S::Current, 0, "RU-BRY", ""},
    {RU, "Chelyabinsk region", S::Current, 0, "RU-CHE", ""},
    {RU, "Chita region", S::Merged, 2008, "RU-ZAB", "with the Agin-Buryat Autonomous Okrug"},
    {RU, "Irkutsk region", S::Current, 0, "RU-IRK", ""},
    {RU, "Ivanovo region", S::Current, 0, "RU-IVA", ""},
    {RU, "Kaliningrad region", S::Current, 0, "RU-KGD", ""},
    {RU, "Kaluga region", S::Current, 0, "RU-KLU", ""},
    {RU, "Kamchatka region", S::Merged, 2007, "RU-KAM", "with the Koryak Autonomous Okrug"},
    {RU, "Kemerovo region", S::Current, 0, "RU-KEM", ""},
    {RU, "Kirov region", S::Current, 0, "RU-KIR", ""},
    {RU, "Kostroma region", S::Current, 0, "RU-KOS", ""},
    {RU, "Kurgan region", S::Current, 0, "RU-KGN", ""},
    {RU, "Kursk region", S::Current, 0, "RU-KRS", ""},
    {RU, "Leningrad region", S::Current, 0, "RU-LEN", ""},
    {RU, "Lipeck region", S::Current, 0, "RU-LIP", ""},
    {RU, "Magadan region", S::Current, 0, "RU-MAG", ""},
    {RU, "Moskow region", S::Current, 0, "RU-MOS", ""},
    {RU, "Murmansk region", S::Current, 0, "RU-MUR", ""},
    {RU, "Nizhniygorod region", S::Current, 0, "RU-NIZ", ""},
    {RU, "Novgorod region", S::Current, 0, "RU-NGR", ""},
    {RU, "Novosibirsk region", S::Current, 0, "RU-NVS", ""},
    {RU, "Omsk region", S::Current, 0, "RU-OMS", ""},
    {RU, "Orel region", S::Current, 0, "RU-ORL", ""},
    {RU, "Orenburg region", S::Current, 0, "RU-ORE", ""},
    {RU, "Penza region", S::Current, 0, "RU-PNZ", ""},
    {RU, "Perm region", S::Merged, 2005, "RU-PER", "with the Komi-Permyak Autonomous Okrug"},
    {RU, "Pskov region", S::Current, 0, "RU-PSK", ""},
    {RU, "Rostov region", S::Current, 0, "RU-ROS", ""},
    {RU, "Ryazan region", S::Current, 0, "RU-RYA", ""},
    {RU, "Sahalin region", S::Current, 0, "RU-SAK", ""},
    {RU, "Samara region", S::Current, 0, "RU-SAM", ""},
    {RU, "Saratov region", S::Current, 0, "RU-SAR", ""},
    {RU, "Smolensk region", S::Current, 0, "RU-SMO", ""},
    {RU, "Sverdlovsk region", S::Current, 0, "RU-SVE", ""},
    {RU, "Tambov region", S::Current, 0, "RU-TAM", ""},
    {RU, "Tomsk region", S::Current, 0, "RU-TOM", ""},
    {RU, "Tver region", S::Current, 0, "RU-TVE", ""},
    {RU, "Tula region", S::Current, 0, "RU-TUL", ""},
    {RU, "Tumen region", S::Current, 0, "RU-TYU", ""},
    {RU, "Ul'yanovsk region", S::Current, 0, "RU-ULY", ""},
    {RU, "Vladimir region", S::Current, 0, "RU-VLA", ""},
    {RU, "Volgograd region", S::Current, 0, "RU-VGG", ""},
    {RU, "Vologda region", S::Current, 0, "RU-VLG", ""},
    {RU, "Voronezh region", S::Current, 0, "RU-VOR", ""},
    {RU, "Yaroslav region", S::Current, 0, "RU-YAR", ""},
    {RU, "Moskow", S::Current, 0, "RU-MOW", ""},
    {RU, "Saint Peterburg", S::Current, 0, "RU-SPE", ""},
    {RU, "Jewish autonomous region", S::Current, 0, "RU-YEV", ""},
    {RU, "Agin-Buryat autonomous okrug", S::Merged, 2008, "RU-ZAB", ""},
    {RU, "Chukotka autonomous okrug", S::Current, 0, "RU-CHU", ""},
    {RU, "Evenk autonomous okrug", S::Merged, 2007, "RU-KYA", ""},
    {RU, "Hanty-Masi autonomous okrug", S::Current, 0, "RU-KHM", ""},
    {RU, "Komi-Perm autonomous okrug", S::Merged, 2005, "RU-PER", ""},
    {RU, "Koryak autonomous okrug", S::Merged, 2007, "RU-KAM", ""},
    {RU, "Nenec autonomous okrug", S::Current, 0, "RU-NEN", ""},
    {RU, "Taimyr (Dolgano-Nenec) autonomous okrug", S::Merged, 2007, "RU-KYA", ""},
    {RU, "Ust-Orda Buryat autonomous okrug", S::Merged, 2008, "RU-IRK", ""},
    {RU, "Yamalo-Nenec autonomous okrug", S::Current, 0, "RU-YAN", ""},

    // Ukraine: ISO 3166-2:UA.
    {UA, "Kiev city", S::Current, 0, "UA-30", ""},
    {UA, "Sevastopol city", S::Current, 0, "UA-40", ""},
    {UA, "Republic of Crime", S::Current, 0, "UA-43", ""},
    {UA, "Cherkassy region", S::Current, 0, "UA-71", ""},
    {UA, "Chernigiv region", S::Current, 0, "UA-74", ""},
    {UA, "Chernivci region", S::Current, 0, "UA-77", ""},
    {UA, "Dnepropetrovsk region", S::Current, 0, "UA-12", ""},
    {UA, "Donetsk region", S::Current, 0, "UA-14", ""},
    {UA, "Ivano-frankovsk region", S::Current, 0, "UA-26", ""},
    {UA, "Kharkiv region", S::Current, 0, "UA-63", ""},
    {UA, "Kherson region", S::Current, 0, "UA-65", ""},
    {UA, "Khmelnitskiy region", S::Current, 0, "UA-68", ""},
    {UA, "Kiev region", S::Current, 0, "UA-32", ""},
    {UA, "Kirovograd region", S::Current, 0, "UA-35", ""},
    {UA, "Lugansk region", S::Current, 0, "UA-09", ""},
    {UA, "Lviv region", S::Current, 0, "UA-46", ""},
    {UA, "Mikolaiv region", S::Current, 0, "UA-48", ""},
    {UA, "Odessa region", S::Current, 0, "UA-51", ""},
    {UA, "Poltava region", S::Current, 0, "UA-53", ""},
    {UA, "Rivne region", S::Current, 0, "UA-56", ""},
    {UA, "Sumy region", S::Current, 0, "UA-59", ""},
    {UA, "Ternopil region", S::Current, 0, "UA-61", ""},
    {UA, "Vinnica region", S::Current, 0, "UA-05", ""},
    {UA, "Volyn region", S::Current, 0, "UA-07", ""},
    {UA, "Zakarpatskiy region", S::Current, 0, "UA-21", ""},
    {UA, "Zaporozh'e region", S::Current, 0, "UA-23", ""},
    {UA, "Zhitomir region", S::Current, 0, "UA-18", ""},

    // Australia: the two external territories have ISO 3166-1 codes of their
    // own; the Torres Strait Islands belong to Queensland.
    {AU, "Christmas Island", S::Elsewhere, 0, "CX", "an external territory with a country code of its own"},
    {AU, "Norfolk Island", S::Elsewhere, 0, "NF", "an external territory with a country code of its own"},
    {AU, "Torres Strait Islander", S::NotSubdivision, 0, "AU-QLD",
     "the islands' people; the Torres Strait Islands are part of Queensland"},

    // South Africa: Northern Province renamed Limpopo in 2003 (Constitution
    // Twelfth Amendment Act); the Western Cape has had that name since 1994.
    {ZA, "North West Province", S::Current, 0, "ZA-NW", ""},
    {ZA, "Northern Province", S::Renamed, 2003, "ZA-LP", ""},
    {ZA, "Mpumalanga Province", S::Current, 0, "ZA-MP", ""},
    {ZA, "Western Province", S::Current, 0, "ZA-WC", ""},
    {ZA, "Free State Province", S::Current, 0, "ZA-FS", ""},
    {ZA, "KwaZulu-Natal Province", S::Current, 0, "ZA-KZN", ""},
    {ZA, "Eastern Cape Province", S::Current, 0, "ZA-EC", ""},
    {ZA, "Northern Cape Province", S::Current, 0, "ZA-NC", ""},

    // Mexico: the Distrito Federal became Ciudad de México by the reform of
    // the constitution of 2016.
    {MX, "Coahuila", S::Current, 0, "MX-COA", ""},
    {MX, "Distrito Federal", S::Renamed, 2016, "MX-CMX", ""},
    {MX, "Michoacan", S::Current, 0, "MX-MIC", ""},
    {MX, "Veracruz", S::Current, 0, "MX-VER", ""},

    // Italy: ISO 3166-2:IT names the regions in Italian; the Cinque Terre are
    // five villages of Liguria.
    {IT, "Apulia", S::Current, 0, "IT-75", ""},
    {IT, "Cinque Terre", S::NotSubdivision, 0, "IT-42", "five villages on the coast of Liguria"},
    {IT, "Friuli-Venezia Giulia", S::Current, 0, "IT-36", ""},
    {IT, "Lombardy", S::Current, 0, "IT-25", ""},
    {IT, "Piedmont", S::Current, 0, "IT-21", ""},
    {IT, "Sardinia", S::Current, 0, "IT-88", ""},
    {IT, "Sicily", S::Current, 0, "IT-82", ""},
    {IT, "Trentimo-Alto Adige", S::Current, 0, "IT-32", ""},
    {IT, "Tuscany", S::Current, 0, "IT-52", ""},
    {IT, "Valle d'Aosta", S::Current, 0, "IT-23", ""},

    // Germany: ISO 3166-2:DE.
    {DE, "Baden-Wuerttemberg", S::Current, 0, "DE-BW", ""},
    {DE, "Bavaria (Bayern)", S::Current, 0, "DE-BY", ""},
    {DE, "Scheleswig-Holstein", S::Current, 0, "DE-SH", ""},

    // Switzerland: ISO 3166-2:CH.
    {CH, "Appenzell Innerhoden", S::Current, 0, "CH-AI", ""},
    {CH, "Basel-Land", S::Current, 0, "CH-BL", ""},
    {CH, "Fribourg", S::Current, 0, "CH-FR", ""},
    {CH, "Geneva", S::Current, 0, "CH-GE", ""},
    {CH, "Lucerne", S::Current, 0, "CH-LU", ""},
    {CH, "Neuchutel", S::Current, 0, "CH-NE", ""},
    {CH, "St.Gallen", S::Current, 0, "CH-SG", ""},

    // England: Avon, Cleveland and Humberside abolished in 1996 (Local
    // Government Changes for England orders of 1995); Berkshire's county
    // council in 1998; Bedfordshire's and Cheshire's in 2009 (orders of
    // 2008); the county of Yorkshire divided by the Local Government Act 1972,
    // in force 1974; the metropolitan county councils abolished by the Local
    // Government Act 1985, in force 1986. The areas and regions are no units
    // of government; ISO 3166-2:GB lists the unitary authorities and
    // boroughs named.
    {ENG, "Avon", S::Abolished, 1996, "GB-BAS GB-BST GB-NSM GB-SGC", ""},
    {ENG, "Bedfordshire", S::Abolished, 2009, "GB-BDF GB-CBF GB-LUT", "county council abolished"},
    {ENG, "Berkshire", S::Abolished, 1998, "GB-BRC GB-RDG GB-SLG GB-WBK GB-WNM GB-WOK", "county council abolished"},
    {ENG, "Cheshire", S::Abolished, 2009, "GB-CHE GB-CHW GB-HAL GB-WRT", "county council abolished"},
    {ENG, "Cleveland", S::Abolished, 1996, "GB-HPL GB-MDB GB-RCC GB-STT", ""},
    {ENG, "Cotswolds", S::NotSubdivision, 0, "GB-GLS GB-OXF GB-WIL", "a range of hills across several counties"},
    {ENG, "Durham", S::Current, 0, "GB-DUR", ""},
    {ENG, "East Anglia", S::NotSubdivision, 0, "GB-NFK GB-SFK GB-CAM", "a region by tradition"},
    {ENG, "East Midlands", S::NotSubdivision, 0, "", "a statistical region"},
    {ENG, "Greater London", S::NotSubdivision, 0, "GB-LND",
     "a region with an authority of its own; ISO 3166-2 lists its 32 boroughs and the City"},
    {ENG, "Greater Manchester", S::NotSubdivision, 0,
     "GB-BOL GB-BUR GB-MAN GB-OLD GB-RCH GB-SKP GB-SLF GB-TAM GB-TRF GB-WGN",
     "a metropolitan county without a county council since 1986"},
    {ENG, "Humberside", S::Abolished, 1996, "GB-ERY GB-KHL GB-NEL GB-NLN", ""},
    {ENG, "Isles od Scilly", S::Current, 0, "GB-IOS", ""},
    {ENG, "Lake District", S::NotSubdivision, 0, "GB-CMA", "a national park"},
    {ENG, "Merseyside", S::NotSubdivision, 0, "GB-KWL GB-LIV GB-SFT GB-SHN GB-WRL",
     "a metropolitan county without a county council since 1986"},
    {ENG, "North of England", S::NotSubdivision, 0, "", "a part of England"},
    {ENG, "Northumbria", S::NotSubdivision, 0, "", "a kingdom of the Middle Ages; today a name for the North East"},
    {ENG, "South Yorkshire", S::NotSubdivision, 0, "GB-BNS GB-DNC GB-ROT GB-SHF",
     "a metropolitan county without a county council since 1986"},
    {ENG, "Tyne and Wear", S::NotSubdivision, 0, "GB-GAT GB-NET GB-NTY GB-STY GB-SND",
     "a metropolitan county without a county council since 1986"},
    {ENG, "West Country", S::NotSubdivision, 0, "", "a name for the south-west of England"},
    {ENG, "West Midlands", S::NotSubdivision, 0, "GB-BIR GB-COV GB-DUD GB-SAW GB-SOL GB-WLL GB-WLV",
     "a metropolitan county without a county council since 1986"},
    {ENG, "West Yorkshire", S::NotSubdivision, 0, "GB-BRD GB-CLD GB-KIR GB-LDS GB-WKF",
     "a metropolitan county without a county council since 1986"},
    {ENG, "Yorkshire", S::Abolished, 1974, "GB-NYK GB-ERY GB-YOR", "divided into new counties"},

    // France: the regions merged by the law of 16 January 2015, in force
    // 1 January 2016; Centre renamed Centre-Val de Loire by the same law,
    // from its publication in 2015; the Riviera is a coast, not a region.
    {FR, "Alsace", S::Merged, 2016, "FR-GES", ""},
    {FR, "Aquitaine", S::Merged, 2016, "FR-NAQ", ""},
    {FR, "Auvergne", S::Merged, 2016, "FR-ARA", ""},
    {FR, "Brittany", S::Current, 0, "FR-BRE", ""},
    {FR, "Burgundy", S::Merged, 2016, "FR-BFC", ""},
    {FR, "Centre", S::Renamed, 2015, "FR-CVL", ""},
    {FR, "Champagne-Ardenne", S::Merged, 2016, "FR-GES", ""},
    {FR, "Corsica", S::Current, 0, "FR-20R", ""},
    {FR, "Franche-Comte", S::Merged, 2016, "FR-BFC", ""},
    {FR, "French Riviera", S::NotSubdivision, 0, "FR-PAC", "the coast of Provence-Alpes-Côte d'Azur"},
    {FR, "Ill-de-France", S::Current, 0, "FR-IDF", ""},
    {FR, "Languedoc-Roussillon", S::Merged, 2016, "FR-OCC", ""},
    {FR, "Limousin", S::Merged, 2016, "FR-NAQ", ""},
    {FR, "Lorraine", S::Merged, 2016, "FR-GES", ""},
    {FR, "Midi-Pyrenees", S::Merged, 2016, "FR-OCC", ""},
    {FR, "Nord-Pas-de-Calais", S::Merged, 2016, "FR-HDF", ""},
    {FR, "Normandy-Lower", S::Merged, 2016, "FR-NOR", ""},
    {FR, "Normandy-Upper", S::Merged, 2016, "FR-NOR", ""},
    {FR, "Pays de la Loire", S::Current, 0, "FR-PDL", ""},
    {FR, "Picardie", S::Merged, 2016, "FR-HDF", ""},
    {FR, "Poitou-Charentes", S::Merged, 2016, "FR-NAQ", ""},
    {FR, "Provence-Alpes-Cote s'Azur", S::Current, 0, "FR-PAC", ""},
    {FR, "Rhune-Alpes", S::Merged, 2016, "FR-ARA", ""},

    // Spain: ISO 3166-2:ES; the province of Santander took the name of
    // Cantabria with the statute of autonomy of 1982.
    {ES, "Alava", S::Current, 0, "ES-VI", ""},
    {ES, "Albacate", S::Current, 0, "ES-AB", ""},
    {ES, "Alicante", S::Current, 0, "ES-A", ""},
    {ES, "Castellon", S::Current, 0, "ES-CS", ""},
    {ES, "Cyrdoba", S::Current, 0, "ES-CO", ""},
    {ES, "Guipuzcoa", S::Current, 0, "ES-SS", ""},
    {ES, "Milaga", S::Current, 0, "ES-MA", ""},
    {ES, "Santander", S::Renamed, 1982, "ES-S", ""},
    {ES, "Vizcaya", S::Current, 0, "ES-BI", ""},

    // China: ISO 3166-2:CN names them in pinyin with their kind.
    {CN, "Anhui", S::Current, 0, "CN-AH", ""},
    {CN, "Beijing", S::Current, 0, "CN-BJ", ""},
    {CN, "Chongqing", S::Current, 0, "CN-CQ", ""},
    {CN, "Fujian", S::Current, 0, "CN-FJ", ""},
    {CN, "Gansu", S::Current, 0, "CN-GS", ""},
    {CN, "Guangdong", S::Current, 0, "CN-GD", ""},
    {CN, "Guangxi", S::Current, 0, "CN-GX", ""},
    {CN, "Guizhou", S::Current, 0, "CN-GZ", ""},
    {CN, "Hainan", S::Current, 0, "CN-HI", ""},
    {CN, "Hebei", S::Current, 0, "CN-HE", ""},
    {CN, "Heilongjiang", S::Current, 0, "CN-HL", ""},
    {CN, "Henan", S::Current, 0, "CN-HA", ""},
    {CN, "Hong Kong", S::Current, 0, "CN-HK", ""},
    {CN, "Hubei", S::Current, 0, "CN-HB", ""},
    {CN, "Hunan", S::Current, 0, "CN-HN", ""},
    {CN, "Inner Mongolia", S::Current, 0, "CN-NM", ""},
    {CN, "Jiangsu", S::Current, 0, "CN-JS", ""},
    {CN, "Jiangxi", S::Current, 0, "CN-JX", ""},
    {CN, "Jilin", S::Current, 0, "CN-JL", ""},
    {CN, "Liaoning", S::Current, 0, "CN-LN", ""},
    {CN, "Macau", S::Current, 0, "CN-MO", ""},
    {CN, "Ningxia", S::Current, 0, "CN-NX", ""},
    {CN, "Shaanxi", S::Current, 0, "CN-SN", ""},
    {CN, "Shandong", S::Current, 0, "CN-SD", ""},
    {CN, "Shanghai", S::Current, 0, "CN-SH", ""},
    {CN, "Shanxi", S::Current, 0, "CN-SX", ""},
    {CN, "Sichuan", S::Current, 0, "CN-SC", ""},
    {CN, "Tianjin", S::Current, 0, "CN-TJ", ""},
    {CN, "Tibet", S::Current, 0, "CN-XZ", ""},
    {CN, "Xinjiang", S::Current, 0, "CN-XJ", ""},
    {CN, "Yunnan", S::Current, 0, "CN-YN", ""},
    {CN, "Zhejiang", S::Current, 0, "CN-ZJ", ""},
};

} // namespace

const TCodeNote *FindCodeNote(QStringView code)
{
    const auto found = std::find_if(std::begin(CodeNotes), std::end(CodeNotes), [code](const TCodeNote &note) {
        return code.compare(QLatin1String(note.Code), Qt::CaseInsensitive) == 0;
    });
    return found == std::end(CodeNotes) ? nullptr : found;
}

const char *IdnCountry(QStringView aceTld)
{
    for (const TIdnCountry &idn : IdnCountries)
        if (aceTld.compare(QLatin1String(idn.Tld), Qt::CaseInsensitive) == 0)
            return idn.Country;
    return nullptr;
}

const TSubdivisionNote *FindSubdivisionNote(int list, QStringView row)
{
    for (const TSubdivisionNote &note : SubdivisionNotes)
        if (note.List == list && row == QLatin1String(note.Row))
            return &note;
    return nullptr;
}

const char *SubdivisionCountry(int list)
{
    return list >= 0 && list < SubdivisionListCount ? ListCountries[list] : nullptr;
}
