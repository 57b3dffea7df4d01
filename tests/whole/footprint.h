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
// Free TLS indexes in the process.
int FreeTlsIndexes();

// Whether the module frees what the run time leaves at each unloading: only a build with the toolchain that its
// clean-up was checked with does (cmake/runtime_cleanup.cmake).
inline constexpr bool kRuntimeCleanedUp = BRINDLECOVE_RUNTIME_CLEANUP;
inline constexpr char kNoRuntimeCleanup[] = "this build keeps what the run time leaves at each unloading";
