#pragma once

#include "app/Version.h"

// What the program says about itself: the title, the makers, the home page.
// The About box and the copyright strip both read these.
namespace ProgramInfo {

inline constexpr char Version[] = QUILLON_VERSION;
inline constexpr char Title[] = "Quillon v" QUILLON_VERSION;
inline constexpr char Author[] = "The Quillon developers";
inline constexpr char Years[] = "2024-2026";
inline constexpr char HomePage[] = "https://quillon.example.org/";

} // namespace ProgramInfo
