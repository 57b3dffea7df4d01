#pragma once

#include <cstdint>
#include <map>
#include <string>

// How much the process holds of each thing that can leak, by its name.
using Footprint = std::map<std::string, int64_t>;

inline constexpr char kHeapBytes[] = "heap bytes";
inline constexpr char kCommittedBytes[] = "committed bytes";
inline constexpr char kTlsIndexes[] = "TLS indexes";
inline constexpr char kFonts[] = "fonts";

Footprint MeasureFootprint();
