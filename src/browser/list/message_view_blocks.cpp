// Block Select puts numbered messages on the clipboard; Block Copy and Block Move bring them into the shown folder.
#include "browser/dialogs/block_ops_dialog.h"
#include "browser/list/message_view.h"
#include "framework/clipboard.h"
#include "media/util/file_names.h"
#include "resources/names.h"

namespace {

CLIPFORMAT BlockFormat() { return ClipboardFormat(clipboard_format::kBlock); }

std::optional<std::vector<std::string>> ReadBlockClipboard(const CWnd& view) {
  const std::optional<Bytes> data = Clipboard(view.Handle()).Get(BlockFormat());
  return data ? ParseBlockData(*data) : std::nullopt;
}

// Whether the block has arrived.
bool BringBlock(CListView& view, CQuorvaneDoc& document, const std::string& folder, FileTransfer operation) {
  const auto sources = ReadBlockClipboard(view);
  if (!sources || folder.empty()) return false;
  CBlockOpsDialog dialog(view, document, *sources, folder, operation);
  return dialog.DoModal() == IDOK && dialog.Succeeded();
}

}  // namespace

void CQuorvaneView::OnBlockSelect() {
  std::vector<std::string> paths = SelectedFiles();
  std::erase_if(paths, std::not_fn(IsMessageNumberFile));
  if (paths.empty()) return;
  Clipboard clipboard(Handle());
  if (clipboard.Empty()) clipboard.Put(BlockFormat(), BuildBlockData(paths));
}

void CQuorvaneView::OnBlockCopy() { BringBlock(*this, Document(), m_folder, FileTransfer::kCopy); }

void CQuorvaneView::OnBlockMove() {
  if (BringBlock(*this, Document(), m_folder, FileTransfer::kMove)) Clipboard(Handle()).Empty();
}
