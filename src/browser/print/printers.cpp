/*
 * Lists the system's printers, finds the default one and measures a printer's sheet. A PrinterInfo
 * carries name, driver and port from either of the first two to the third, which opens a device
 * context from them. Failure shows as an empty list or an empty optional.
 */
#include "browser/print/printers.h"

#include <windows.h>
#include <winspool.h>

#include "framework/handle.h"
#include "framework/text.h"

namespace {

std::string TextOrEmpty(const char* text) { return text ? text : ""; }

bool Enumerate(Bytes& buffer, DWORD& needed, DWORD& count) {
  char server[] = "";
  return EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, server, 2, buffer.data(),
                      static_cast<DWORD>(buffer.size()), &needed, &count);
}

UniqueDC CreatePrinterDC(const PrinterInfo& printer) {
  return UniqueDC(CreateDC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), nullptr));
}

}  // namespace

CEnumPrinters::CEnumPrinters() {
  Bytes buffer;
  DWORD needed = 0, count = 0;
  // The first pass has no buffer and fails, but tells the size needed. A failure that asks for no
  // more room ends the search with an empty list.
  while (!Enumerate(buffer, needed, count)) {
    if (needed <= buffer.size()) return;
    buffer.resize(needed);
  }
  for (const PRINTER_INFO_2& found : std::span(reinterpret_cast<const PRINTER_INFO_2*>(buffer.data()), count))
    m_printers.push_back(
        {TextOrEmpty(found.pPrinterName), TextOrEmpty(found.pDriverName), TextOrEmpty(found.pPortName)});
}

std::optional<PrinterInfo> GetDefaultPrinterInfo() {
  char entry[1024];
  GetProfileString("windows", "device", "", entry, sizeof entry);
  const std::vector<std::string> fields = Split(entry, ',');
  // An entry such as Office,winspool,Ne00: gives all three fields.
  if (fields.size() < 3) return std::nullopt;
  return PrinterInfo{fields[0], Trim(fields[1]), Trim(fields[2])};
}

std::optional<imagekit::Size> GetSheetSize(const PrinterInfo& printer) {
  const UniqueDC dc = CreatePrinterDC(printer);
  if (!dc) return std::nullopt;
  return imagekit::Size{GetDeviceCaps(dc.get(), HORZRES), GetDeviceCaps(dc.get(), VERTRES)};
}
