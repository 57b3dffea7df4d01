#pragma once

#include "browser/document/sorted_list_view.h"
#include "browser/remote/tavrix_transfer_dialogs.h"
#include "framework/watchdog.h"
#include "stores/tavrix/tavrix_socket.h"

// A folder has a name only, in the place of the ID.
struct TavrixRow {
  bool isFolder = false;
  RecordTexts texts;
  int32_t number = 0;
  int64_t time = 0;
  std::string dateText;
};

// The right-hand list for a still server: the folders below the shown one, then the records that its search finds.
class CQuorvaneTavrixView final : public CRecordListView<TavrixRow> {
 public:
  explicit CQuorvaneTavrixView(CQuorvaneDoc& document);

  void OnUpdate(int hint, const CObject& details) override;

 private:
  // What a still is being fetched for: the host's scene, or without a kind a file.
  struct ImageAction {
    std::string name;
    std::optional<ImportKind> importKind;
    std::string path;
    std::string chosenExtension;
  };

  // tavrix_view.cpp: the listing
  std::string CellText(const TavrixRow& row, int column) const override;
  int IconOf(const TavrixRow& row) const override;
  int CompareItems(const TavrixRow& a, const TavrixRow& b, SortKey key) const override;
  void OpenRow(int row) override;
  void ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) override;
  // Nothing unless exactly one row is selected.
  std::optional<TavrixRow> SelectedRow() const;
  void ShowFolder(HTREEITEM item, const TreeNodeInfo& node);
  void OnShowWindow(BOOL shown);
  void OnResolutionReceived(int width, int height);
  void OnListDone();
  void OnRecordReceived(const CTavrixFileInfo& record);
  void OnThumbnailReceived(UniqueBitmap& bitmap, int index);
  void OnListingFellSilent();
  void OnIgnoredCommand() {}
  void OnDestroy();

  // tavrix_view_folders.cpp: the folders that the operator defines
  void OnNewFolder();
  void OnFolderProperties();
  void OnDeleteFolder();
  IFolderTree& Tree() const { return Frame().GetLeftView(); }
  // Null unless the tree shows a still-server node.
  HTREEITEM ShownNode() const;
  std::vector<std::string> FolderNames(HTREEITEM parent) const;
  HTREEITEM FindFolder(HTREEITEM parent, const std::string& name) const;
  int FindFolderRow(const std::string& name) const;
  void SaveFolders(HTREEITEM node);

  // tavrix_view_transfers.cpp: stills and records
  void OnSaveToFile();
  void OnImportGraphic() { Import(ImportKind::kObject); }
  void OnSetBackground() { Import(ImportKind::kBackground); }
  void OnSetBackgroundSizeToFit() { Import(ImportKind::kBackgroundSizedToFit); }
  void OnEditRecord();
  void OnSaveCanvas();
  std::optional<TavrixRow> SelectedStill() const;
  void Import(ImportKind kind);
  void Fetch(const std::string& server, ImageAction action);
  void CancelTransfer();
  void OnTransferProgress(size_t received, size_t expected);
  void OnWatchdog() { m_transferClient.RetryImageRequest(); }
  void OnImageReceived(imagekit::Image& still);
  void OnNoImage();
  void OnUploadNotice(const char* name);
  void OnUploadDone() { m_sendingNotice.DestroyWindow(); }

  CTavrixSocket m_listingClient;
  CTavrixSocket m_transferClient;
  CTavrixQuery m_query;      // of the shown folder; its server is also the one for transfers
  std::string m_lastServer;  // whose resolution this is; empty until it has come
  imagekit::Size m_resolution;

  ImageAction m_imageAction;
  CWatchdog m_watchdog{*this, 101, 2000, &CQuorvaneTavrixView::OnWatchdog};  // repeats a fetch that stopped delivering
  CGetFileDialog m_progressWindow{[this] { CancelTransfer(); }};
  CPutFileDialog m_sendingNotice{[this] { CancelTransfer(); }};
};
