#pragma once

#include <vector>

#include "browser/print/drop_target.h"
#include "browser/print/print_row.h"
#include "framework/controls.h"

// The rows of the print control. A double-click posts WM_PRINT_OPEN_ROW to the parent.
class CPrintControlList final : public CListCtrl {
 public:
  CPrintControlList();

  void RegisterDropTarget(const CWnd& owner);

  std::span<const PrintRowInfo> Rows() const { return m_rows; }
  // The first selected row when it is a capture, else null. It holds until the next message is handled.
  const PrintRowInfo* SelectedCapture() const;

  void AppendRow(PrintRowInfo row);
  void ReplaceSelectedCapture(PrintRowInfo row);
  void DeleteSelectedRow();

 private:
  bool OnCreate() override;
  void OnLButtonDblClk();
  void OnDestroy();

  std::vector<PrintRowInfo> m_rows;
  CGLViewBitmapDropTarget m_dropTarget;
};
