// The message list's "Print...".
#include "browser/list/message_view.h"
#include "media/imaging/orrelan_files.h"
#include "media/util/file_names.h"

namespace {

bool IsPrintable(const FileListItem& item) {
  if (item.isFolder) return false;
  if (GetFileKindByExtension(item.path) != ExtensionKind::kOther) return true;
  return IsOrrelanMessageName(item.path) && HostReadsOrrelanType(GetOrrelanFileType(item.path).value_or(0));
}

}  // namespace

void CQuorvaneView::OnPrint() {
  std::vector<std::string> paths;
  for (const FileListItem& item : SelectedRecords()) {
    if (IsPrintable(item)) paths.push_back(item.path);
  }
  Frame().AddToPrintControl(paths);
}
