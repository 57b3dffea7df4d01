#pragma once

#include "browser/document/browser_document.h"
#include "browser/thumbnails/cache_writers.h"
#include "browser/thumbnails/picture_slots.h"
#include "browser/thumbnails/thumbnail_items.h"
#include "framework/timer.h"
#include "media/clips/video_frame.h"

// The thumbnail pane: a virtual list in icon mode, which asks for the labels and pictures that it shows. Changes to
// single files reach the control and the worker a moment later, together with those that have followed them.
class CImageView final : public CListView, public IThumbnailPane {
 public:
  explicit CImageView(CQuorvaneDoc& document);

  bool CreatePane(const CWnd& parent);
  void OnUpdate(int hint, const CObject& details) override;

  void UpdateFile(const std::string& path) override;
  void RemoveFile(const std::string& path) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;
  void SortItems() override { ScheduleChanges(); }
  void Clear() override;
  void ClosePlayer() override { m_player.reset(); }
  void InsertServerItems(const std::vector<std::string>& names) override;
  void SetItemBitmap(UniqueBitmap bitmap, int index) override;

 private:
  // image_view.cpp: items and their pictures
  bool OnCreate() override;
  void OnDestroy();
  void ShowFolder(const std::string& folder);
  void StartWorker(std::vector<ThumbnailJob> jobs);
  void StopWorker();
  void StartCacheWriter();

  void ScheduleChanges();
  void ApplyChanges();
  void MoveRows(const std::vector<int>& places);
  void ShowRows();

  void OnResults();
  void OnSetImageList(const std::vector<ThumbnailResult>& results);
  void OnUpdateEntries();
  void OnThumbnailsMade(const std::vector<ThumbnailResult>& results);
  void Animate();
  void OnGetDisplayInfo(NMLVDISPINFO& request);
  int ImageOf(const ThumbnailEntry& entry);
  RECT PictureRect(int row) const;
  void InvalidatePicture(int row);

  // image_view_input.cpp: mouse and keys
  void BindInput();
  LRESULT OnScroll();
  LRESULT OnFindItem(const NMLVFINDITEM& request);
  void OnLButtonDown(POINT point);
  bool ClickHotSpot(int row, POINT point);
  void PlayClip(const ThumbnailEntry& clip, POINT corner);
  bool AskForThumbnails(const std::string& label);
  void OnLButtonDblClk();
  void OnRButtonDown(POINT point);

  CQuorvaneDoc& m_document;
  // Both are empty unless a local folder is shown. Asking the frame for the list would bring it to the front.
  std::string m_folder;
  const IMessageList* m_list = nullptr;

  ThumbnailItems m_items;
  PictureSlots m_slots;
  std::optional<ThumbnailWorker> m_worker;
  SharedThread m_formerWorker;
  CacheWriters m_cacheWriters;
  std::optional<CVideoFrame> m_player;
  CTimer m_animationTimer;
  CTimer m_changesTimer;
};
