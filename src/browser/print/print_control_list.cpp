#include "browser/print/print_control_list.h"

#include "resources/messages.h"

namespace {

enum Column { kMessage, kFrame };

std::string FrameText(const PrintRowInfo& row) { return row.IsImageFile() ? "" : std::to_string(row.frame); }

}  // namespace

CPrintControlList::CPrintControlList() {
  BindMessage(WM_LBUTTONDBLCLK, &CPrintControlList::OnLButtonDblClk);
  BindMessage(WM_DESTROY, &CPrintControlList::OnDestroy);
}

bool CPrintControlList::OnCreate() {
  EnableFullRowSelect();
  AppendColumn("Message", 240);
  AppendColumn("Frame", 74, LVCFMT_RIGHT);
  return true;
}

void CPrintControlList::RegisterDropTarget(const CWnd& owner) {
  for (const DropKind kind : {DropKind::kBitmap, DropKind::kMessage, DropKind::kStill}) m_dropTarget.AddFormat(kind);
  m_dropTarget.Register(*this);
  m_dropTarget.SetOwner(owner);
}

const PrintRowInfo* CPrintControlList::SelectedCapture() const {
  const int index = FirstSelectedItem();
  return index < 0 || m_rows.at(index).IsImageFile() ? nullptr : &m_rows[index];
}

void CPrintControlList::AppendRow(PrintRowInfo row) {
  // The window may have gone while the host made the capture.
  if (!Handle()) return;
  const PrintRowInfo& added = m_rows.emplace_back(std::move(row));
  EnsureVisible(AppendItem({added.name, FrameText(added)}));
}

void CPrintControlList::ReplaceSelectedCapture(PrintRowInfo row) {
  if (!SelectedCapture()) return;
  const int index = FirstSelectedItem();
  SetItemText(index, kMessage, row.name);
  SetItemText(index, kFrame, FrameText(row));
  m_rows[index] = std::move(row);
}

void CPrintControlList::DeleteSelectedRow() {
  const int index = FirstSelectedItem();
  if (index < 0) return;
  DeleteItem(index);
  m_rows.erase(m_rows.begin() + index);
}

void CPrintControlList::OnLButtonDblClk() {
  Default();
  if (Handle()) PostMessage(Parent(), WM_PRINT_OPEN_ROW, 0, 0);
}

void CPrintControlList::OnDestroy() {
  m_dropTarget.Revoke();
  m_rows.clear();
  Default();
}
