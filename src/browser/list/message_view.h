#pragma once

#include "browser/document/sorted_list_view.h"

// The message list: the files and folders of the local folder that the tree shows. Its commands come from its context
// menu only, and stand in files of their own by subject.
class CQuorvaneView final : public CRecordListView<FileListItem>, public IMessageList {
 public:
  explicit CQuorvaneView(CQuorvaneDoc& document);

  const std::string& ShownFolder() const override { return m_folder; }
  int FileCount() const override { return RowCount(); }
  const FileListItem& FileAt(int row) const override { return RecordAt(row); }
  int FindItemByName(const std::string& path) const override;
  int CompareByListOrder(const std::string& a, const std::string& b) const override;

  void OnInitialUpdate() override;
  void OnUpdate(int hint, const CObject& details) override;

 private:
  // message_view.cpp: rows and their order
  void FillFolder(const ComPtr<IShellFolder>& folder, const std::string& path);
  int AddItem(const std::string& path, bool isFolder);
  // In list order, without the folders.
  std::vector<std::string> SelectedFiles() const;
  std::optional<std::string> FirstSelectedPath() const;
  std::string CellText(const FileListItem& item, int column) const override;
  int IconOf(const FileListItem& item) const override { return item.icon; }
  int CompareItems(const FileListItem& a, const FileListItem& b, SortKey key) const override;
  void OnSorted() override;
  void OpenRow(int row) override;
  bool PreTranslateMessage(MSG& message) override;

  // message_view_menu.cpp
  void ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) override;

  // CONNECT: file operations and changes on the disk

  // message_view_blocks.cpp
  void OnBlockSelect();
  void OnBlockCopy();
  void OnBlockMove();

  // message_view_details.cpp
  void OnMessageInfo();
  void OnCustomProperties();
  void OnShowFonts();

  // message_view_canvas.cpp
  void OnMakeThumbnails();
  void OnSaveCanvas();
  void OnExtractGraphics();
  void OnSetClipToBackground();

  // message_view_print.cpp
  void OnPrint();

  // CONNECT: preview

  std::string m_folder;
};
