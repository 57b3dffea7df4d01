// Gives a Wine prefix a default printer of 4800 x 6600 pixels, with no print server behind it.
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <string>

namespace {

char g_name[] = "Letter";
char g_dataType[] = "RAW";

constexpr char kDescription[] = R"(*PPD-Adobe: "4.3"
*NickName: "Letter"
*DefaultResolution: 600dpi
*DefaultPageSize: Letter
*PageSize Letter/Letter: ""
*ImageableArea Letter/Letter: "18 0 594 792"
*PaperDimension Letter/Letter: "612 792"
)";

bool InstallDriver() {
  char folder[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed))
    return false;
  std::string description = std::string(folder) + "\\letter.ppd";
  std::ofstream(description, std::ios::binary) << kDescription;

  char library[] = "wineps.drv";
  DRIVER_INFO_3A driver{};
  driver.cVersion = 3;
  driver.pName = g_name;
  driver.pDriverPath = driver.pConfigFile = library;
  driver.pDataFile = description.data();
  driver.pDefaultDataType = g_dataType;
  return AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
}

bool InstallPrinter() {
  char port[] = "FILE:";
  char processor[] = "WinPrint";
  PRINTER_INFO_2A printer{};
  printer.pPrinterName = printer.pDriverName = g_name;
  printer.pPortName = port;
  printer.pPrintProcessor = processor;
  printer.pDatatype = g_dataType;
  return AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer)) && SetDefaultPrinterA(g_name);
}

}  // namespace

int main() { return InstallDriver() && InstallPrinter() ? 0 : 1; }
