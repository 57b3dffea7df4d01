#include "browser/list/message_view.h"
#include "media/clips/preview_dialog.h"

void CQuorvaneView::OpenClipPreview(const std::string& clipPath) {
  if (IThumbnailPane* const pane = Frame().GetImageView()) pane->ClosePlayer();
  CPreviewDialog(Frame().FrameWindow(), Document().Host(), clipPath).DoModal();
}

void CQuorvaneView::OnPreview() {
  const std::vector<FileListItem> selection = SelectedRecords();
  if (!selection.empty()) OpenClipPreview(selection.front().path);
}
