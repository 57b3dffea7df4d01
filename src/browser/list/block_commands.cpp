#include "browser/list/block_commands.h"

#include "browser/dialogs/block_ops_dialog.h"
#include "framework/clipboard.h"
#include "media/util/file_names.h"
#include "resources/names.h"
#include "resources/resource.h"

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

bool BlockCommands::Run(UINT command) {
  switch (command) {
    case ID_BLOCK_SELECT: OnBlockSelect(); return true;
    case ID_BLOCK_COPY: OnBlockCopy(); return true;
    case ID_BLOCK_MOVE: OnBlockMove(); return true;
    default: return false;
  }
}

void BlockCommands::OnBlockSelect() {
  std::vector<std::string> paths = m_list.SelectedFiles();
  std::erase_if(paths, std::not_fn(IsMessageNumberFile));
  if (paths.empty()) return;
  Clipboard clipboard(m_list.View().Handle());
  if (clipboard.Empty()) clipboard.Put(BlockFormat(), BuildBlockData(paths));
}

void BlockCommands::OnBlockCopy() { BringBlock(m_list.View(), m_document, m_list.ShownFolder(), FileTransfer::kCopy); }

void BlockCommands::OnBlockMove() {
  if (BringBlock(m_list.View(), m_document, m_list.ShownFolder(), FileTransfer::kMove))
    Clipboard(m_list.View().Handle()).Empty();
}
