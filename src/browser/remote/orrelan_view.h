#pragma once

#include "browser/document/clipboard_blocks.h"
#include "browser/document/sorted_list_view.h"
#include "browser/remote/orrelan_folder.h"
#include "media/imaging/orrelan_formats.h"

// The right-hand list for one folder of a graphics machine or an FTP server.
//
// Every exchange with the server lets other messages run, and those may show another folder. A command therefore holds
// on to the place where it began, and finds its rows again by name.
class CQuorvaneOrrelanView final : public CRecordListView<CZovFTPFileInfo> {
 public:
  explicit CQuorvaneOrrelanView(CQuorvaneDoc& document);

  // No rows, no account and no commands, until the next folder is shown.
  void Clear();

  void OnUpdate(int hint, const CObject& details) override;
  bool OnCmdMsg(UINT command) override { return m_place && CRecordListView::OnCmdMsg(command); }

 private:
  struct ShownFolder : OrrelanFolder {
    HTREEITEM node;
  };
  // Each showing of a folder is a new one.
  using Place = std::shared_ptr<const ShownFolder>;

  // orrelan_view.cpp: rows, their order and their menu
  void FillFolder(const std::string& path, HTREEITEM node, const TreeNodeInfo& connection);
  void AddFileItem(const Place& place, const CZovFTPFileInfo& record);
  void RefreshFolder(const Place& place);
  void UpdateTree(const Place& place, const BranchChanges& changes);
  // The row with exactly that name; -1 when there is none, or the place is no longer shown.
  int RowOf(const Place& place, const std::string& name) const;
  void ChangeRecord(const Place& place, const std::string& name, const std::function<void(CZovFTPFileInfo&)>& change);
  std::optional<CZovFTPFileInfo> FirstSelectedRecord() const;
  // Always false. The operator's own Cancel is no failure.
  bool ReportFailure(const CZovFTPSession& session, const std::string& text) const;
  std::string CellText(const CZovFTPFileInfo& record, int column) const override;
  int IconOf(const CZovFTPFileInfo& record) const override;
  int CompareItems(const CZovFTPFileInfo& a, const CZovFTPFileInfo& b, SortKey key) const override;
  void ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) override;
  void OnGetExtraInfo();

  // orrelan_view_edits.cpp: new folders, deleting and renaming
  void OnNewFolder();
  std::optional<std::string> ChooseFolderName();
  void OnDelete();
  bool DeleteEntry(const OrrelanFolder& folder, const CZovFTPFileInfo& record);
  bool OnBeginLabelEdit() { return !m_place || m_place->IsOnGraphicsMachine(); }
  bool OnEndLabelEdit(const NMLVDISPINFO& edit);
  void RenameEntry(const Place& place, const CZovFTPFileInfo& record, const std::string& newName);

  // orrelan_view_host.cpp: to and from the host
  void OpenRow(int row) override;
  int FindTypeNumber(const Place& place, const std::string& name);
  void OpenMessage(const OrrelanFolder& folder, const CZovFTPFileInfo& record);
  bool FetchFonts(const OrrelanFolder& folder, const OrrelanFontIndices& fonts, const std::string& localFolder);
  bool FetchFont(CZovFTPSession session, const std::string& path, const std::string& localFolder);
  void OpenPicture(const OrrelanFolder& folder, const CZovFTPFileInfo& record);
  void OnShowFonts();
  void OnSaveCanvas();

  // orrelan_view_clipboard.cpp
  void OnEditCopy();
  void OnEditPaste();
  // These give whether the folder may have changed.
  bool PasteLocalFiles(const Place& place, const std::vector<std::string>& paths);
  bool PasteRemoteItems(const Place& place, const RemoteSelection& selection);
  void OnDestroy();

  Place m_place;
};
