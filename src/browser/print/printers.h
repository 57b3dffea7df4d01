// The system's printers. Nothing is ever sent to one; it is only asked for the size of its sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imagekit/image.h"

struct PrinterInfo {
  std::string name;
  std::string driver;
  std::string port;
};

// The local printers and the printer connections, in the system's order.
class CEnumPrinters {
 public:
  CEnumPrinters();

  const std::vector<PrinterInfo>& All() const { return m_printers; }

 private:
  std::vector<PrinterInfo> m_printers;
};

std::optional<PrinterInfo> GetDefaultPrinterInfo();

// In the printer's pixels; nothing when it gives no device context.
std::optional<imagekit::Size> GetSheetSize(const PrinterInfo& printer);
