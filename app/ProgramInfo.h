#pragma once

// What the program says about itself: the title, the makers, the home page.
// The About box and the copyright strip both read these.
namespace ProgramInfo {

inline constexpr char Title[] = "Quillon v1.8";
inline constexpr char Author[] = "The Quillon developers";
inline constexpr char Years[] = "2024-2026";
inline constexpr char HomePage[] = "https://quillon.example.org/";

} // namespace ProgramInfo
