#include "browser/print/print_control.h"

#include <algorithm>

#include "browser/print/host_canvas.h"
#include "browser/print/page_composer.h"
#include "framework/error.h"
#include "framework/scope.h"
#include "media/util/file_names.h"
#include "media/util/threads.h"
#include "resources/messages.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

constexpr char kSystemDefaultPrinter[] = "~Default";

}  // namespace

CPrintControl::CPrintControl(const CWnd& parent, CTamsoApplication host, std::unique_ptr<CPrintControl>& slot)
    : CDialog(IDD_PRINT_CONTROL, parent), m_app(std::move(host)), m_slot(slot) {
  BindCommand(IDC_ADD, &CPrintControl::OnAdd);
  BindCommand(IDC_DELETE, &CPrintControl::OnDelete);
  BindCommand(IDC_EDIT, &CPrintControl::OnChange);
  BindCommand(IDC_CANCEL_AUTO_ADD, &CPrintControl::OnCancelAutoAdd);
  BindMessage(WM_PRINT_OPEN_ROW, &CPrintControl::OnOpenRow);
  BindMessage(WM_DROP_BITMAP, &CPrintControl::OnDropFile);
  BindMessage(WM_DROP_MESSAGE, &CPrintControl::OnDropFile);
}

void CPrintControl::OnInitDialog() {
  m_list.Attach(Item(IDC_PRINT_LIST));
  m_list.RegisterDropTarget(*this);
  FillCountCombo(m_rowsCombo, IDC_PRINT_ROWS, setting::kPrintRows);
  FillCountCombo(m_columnsCombo, IDC_PRINT_COLUMNS, setting::kPrintColumns);
  SetRadio({IDC_LANDSCAPE, IDC_PORTRAIT}, m_app.GetRegistryLong(setting::kOrientation, 0) != 0);
  FillPrinterCombo();
}

// A page that cannot be written raises, which tells the operator and leaves the rows for another try.
void CPrintControl::OnOK() {
  const PageGrid grid = ChosenGrid();
  const std::optional<PrinterInfo> printer = TakePrinterChoice();
  const std::optional<imagekit::Size> sheet = printer ? GetSheetSize(*printer) : std::nullopt;
  const std::optional<PageLayout> layout = sheet ? ComputePageLayout(*sheet, grid) : std::nullopt;
  if (!layout) {
    ShowMessage("Failure getting printer resolution");
    return;
  }
  const CWaitCursor wait;
  WritePages(m_list.Rows(), *layout);
  StoreGrid(grid);
  CDialog::OnOK();
}

void CPrintControl::PostNcDestroy() {
  m_autoAdding = false;
  DeleteWhenUnwound(std::move(m_slot));
}

void CPrintControl::FillCountCombo(CComboBox& combo, int id, const char* key) {
  combo.Attach(Item(id));
  for (int count = 1; count <= PageGrid::kMostCellsEachWay; ++count) combo.AddString(std::to_string(count));
  combo.SetCurSel(std::clamp<int>(m_app.GetRegistryLong(key, 1), 1, PageGrid::kMostCellsEachWay) - 1);
}

void CPrintControl::FillPrinterCombo() {
  m_printerCombo.Attach(Item(IDC_PRINTER));
  for (const PrinterInfo& printer : m_printers.All()) m_printerCombo.AddString(printer.name);
  const std::string stored = m_app.GetRegistryString(setting::kPrinter, kSystemDefaultPrinter);
  int index = stored == kSystemDefaultPrinter ? -1 : m_printerCombo.FindString(stored);
  if (index < 0) index = m_printerCombo.FindString(GetDefaultPrinterInfo().value_or(PrinterInfo()).name);
  m_printerCombo.SetCurSel(index);
}

PageGrid CPrintControl::ChosenGrid() const {
  return {std::max(m_rowsCombo.GetCurSel(), 0) + 1, std::max(m_columnsCombo.GetCurSel(), 0) + 1,
          IsChecked(IDC_PORTRAIT) ? Orientation::kPortrait : Orientation::kLandscape};
}

// A choice is stored for the next time; without one the system's default serves.
std::optional<PrinterInfo> CPrintControl::TakePrinterChoice() {
  const int index = m_printerCombo.GetCurSel();
  if (index < 0) return GetDefaultPrinterInfo();
  const PrinterInfo& printer = m_printers.All().at(index);
  m_app.SetRegistryString(setting::kPrinter, printer.name);
  return printer;
}

void CPrintControl::StoreGrid(const PageGrid& grid) {
  m_app.SetRegistryLong(setting::kPrintRows, grid.rows);
  m_app.SetRegistryLong(setting::kPrintColumns, grid.columns);
  m_app.SetRegistryLong(setting::kOrientation, static_cast<long>(grid.orientation));
}

void CPrintControl::OnAdd() {
  if (std::optional<PrintRowInfo> row = CaptureFrame(m_app)) m_list.AppendRow(std::move(*row));
}

void CPrintControl::OnChange() {
  if (!m_list.SelectedCapture()) return;
  if (std::optional<PrintRowInfo> row = CaptureFrame(m_app)) m_list.ReplaceSelectedCapture(std::move(*row));
}

void CPrintControl::OnOpenRow() {
  // A copy of the name, since the row may go while the host works.
  if (const PrintRowInfo* const row = m_list.SelectedCapture()) ShowFrame(m_app, std::string(row->name), row->frame);
}

void CPrintControl::AutoAddMessages(const std::vector<std::string>& paths) {
  m_waitingPaths.insert(m_waitingPaths.end(), paths.begin(), paths.end());
  m_autoAdding = true;
  ShowItem(IDC_CANCEL_AUTO_ADD, true);
  Repaint();
  if (m_runOnStack) return;

  const ScopedValue running(m_runOnStack, true);
  while (AutoAddGoesOn() && !m_waitingPaths.empty()) {
    const std::string path = std::move(m_waitingPaths.front());
    m_waitingPaths.pop_front();
    // What the host cannot open or capture is passed over.
    GuardQuietly([&] { AutoAdd(path); });
  }
  OnCancelAutoAdd();
}

void CPrintControl::AutoAdd(const std::string& path) {
  if (GetFileKindByExtension(path) == ExtensionKind::kImage) {
    m_list.AppendRow(PrintRowInfo::ForImageFile(path));
  } else if (ShowLastFrame(m_app, path) && AutoAddGoesOn()) {
    OnAdd();
  }
}

bool CPrintControl::AutoAddGoesOn() { return m_autoAdding && PumpWaitingMessages() && m_autoAdding; }

void CPrintControl::OnCancelAutoAdd() {
  m_autoAdding = false;
  m_waitingPaths.clear();
  // The keyboard would go dead on a hidden button.
  if (GetFocus() == Item(IDC_CANCEL_AUTO_ADD)) FocusItem(IDC_PRINT_LIST);
  ShowItem(IDC_CANCEL_AUTO_ADD, false);
}
