#pragma once

#include <deque>

#include "browser/print/page_layout.h"
#include "browser/print/print_control_list.h"
#include "browser/print/printers.h"
#include "framework/dialog.h"
#include "host/application.h"

// The modeless dialog in which the operator collects canvas frames and image files, and has them laid out in pages.
class CPrintControl final : public CDialog {
 public:
  // The control lives in its owner's slot, and empties that when its window has gone.
  CPrintControl(const CWnd& parent, CTamsoApplication host, std::unique_ptr<CPrintControl>& slot);

  // Adds images as they are and messages by their last frames, dispatching waiting messages meanwhile. Paths that come
  // during a run join its end: a run within the run would change the canvas that the outer one is about to capture.
  void AutoAddMessages(const std::vector<std::string>& paths);

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void PostNcDestroy() override;

  void FillCountCombo(CComboBox& combo, int id, const char* key);
  void FillPrinterCombo();
  PageGrid ChosenGrid() const;
  std::optional<PrinterInfo> TakePrinterChoice();
  void StoreGrid(const PageGrid& grid);

  void OnAdd();
  void OnDelete() { m_list.DeleteSelectedRow(); }
  void OnChange();
  void OnOpenRow();
  void OnDropFile(WPARAM, const std::string& path) { AutoAddMessages({path}); }

  void AutoAdd(const std::string& path);
  bool AutoAddGoesOn();
  void OnCancelAutoAdd();

  CTamsoApplication m_app;
  std::unique_ptr<CPrintControl>& m_slot;
  const CEnumPrinters m_printers;
  CPrintControlList m_list;
  CComboBox m_printerCombo;
  CComboBox m_rowsCombo;
  CComboBox m_columnsCombo;

  std::deque<std::string> m_waitingPaths;
  bool m_autoAdding = false;  // clearing it stops the run
  bool m_runOnStack = false;
};
