#pragma once

#include <windows.h>
#include <winternl.h>

#include <vector>

// What this process holds of the system's. A program that asks links with ntdll.
struct ProcessLoad {
  int threads = 0;
  int handles = 0;
};

// Wine answers GetProcessHandleCount with 0.
inline ProcessLoad CurrentProcessLoad() {
  std::vector<char> list(1 << 20);
  NtQuerySystemInformation(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), nullptr);
  for (const char* at = list.data();;) {
    const auto& process = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(at);
    if (HandleToULong(process.UniqueProcessId) == GetCurrentProcessId())
      return {static_cast<int>(process.NumberOfThreads), static_cast<int>(process.HandleCount)};
    if (process.NextEntryOffset == 0) return {};
    at += process.NextEntryOffset;
  }
}
