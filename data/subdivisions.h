#pragma once

// The fifteen subdivision lists, in the order of their pages after the domain
// page and the WhoIs page. Every row is a lookup row; lists of names only hold
// eight blanks and the name. Each list keeps its own stored order.
struct TLookupList
{
    const char *Name;
    const char *const *Rows;
    int Count;
};

constexpr int SubdivisionListCount = 15;
extern const TLookupList SubdivisionLists[SubdivisionListCount];
