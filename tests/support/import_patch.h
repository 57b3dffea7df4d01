// Puts a function of the test's in the place of a system function that a program or a module imports.
#pragma once

#include <windows.h>

class ImportPatch {
 public:
  // The image is the program's or a module's; the function is looked up in the library by name. Nothing is patched
  // when the image does not import it.
  ImportPatch(HMODULE image, const char* library, const char* function, void* replacement)
      : m_slot(ImportSlot(image, GetProcAddress(GetModuleHandle(library), function))),
        m_former(m_slot ? *m_slot : nullptr) {
    if (m_slot) Write(replacement);
  }
  ImportPatch(const ImportPatch&) = delete;
  ~ImportPatch() {
    if (m_slot) Write(m_former);
  }

  bool IsApplied() const { return m_slot != nullptr; }
  // For an image that is unloaded with the patch in place.
  void LeaveInPlace() { m_slot = nullptr; }
  // What the slot held before.
  void* Former() const { return m_former; }

 private:
  static void** ImportSlot(HMODULE image, FARPROC function) {
    auto* const base = reinterpret_cast<BYTE*>(image);
    const auto& headers =
        *reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; library->Name; ++library) {
      for (auto* slot = reinterpret_cast<void**>(base + library->FirstThunk); *slot; ++slot)
        if (*slot == reinterpret_cast<void*>(function)) return slot;
    }
    return nullptr;
  }

  void Write(void* function) {
    DWORD former = 0;
    VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &former);
    *m_slot = function;
    VirtualProtect(m_slot, sizeof *m_slot, former, &former);
  }

  void** m_slot;
  void* const m_former;
};
