#pragma once

#include "browser/document/browser_document.h"
#include "browser/frame/toolbar.h"
#include "browser/list/message_view.h"
#include "browser/print/print_control.h"
#include "browser/remote/orrelan_view.h"
#include "browser/remote/tavrix_view.h"
#include "browser/thumbnails/image_view.h"
#include "browser/tree/left_view.h"
#include "framework/current_object.h"
#include "framework/splitter.h"

// The browser: a toolbar above the tree and the right-hand list, which stand above the thumbnail pane. It owns the
// document and every view, and is the one place that knows them all.
class CQuorvaneChildFrame final : public CWnd, public IBrowserFrame {
 public:
  explicit CQuorvaneChildFrame(const CTamsoApplication& host);
  ~CQuorvaneChildFrame() override;

  bool CreateFrame(const CWnd& parent);
  void InitialUpdateFrame();
  // Connection nodes, pane sizes, the last open folder and the favourites.
  void RestoreSettings();

  HWND FrameWindow() const override { return Handle(); }
  IFolderTree& GetLeftView() override { return m_tree; }
  IThumbnailPane* GetImageView() override;
  CListCtrl& GetRightListView() override { return *m_rightPane; }
  IMessageList& GetMessageView() override;
  bool ShowOrrelanView() override;
  bool ShowTavrixView() override;
  void AddFavoriteName(const std::string& alias) override { m_wndToolBar.AddComboString(alias); }
  HWND FindHostMessageWindow() const override;

  bool OnCmdMsg(UINT command) override;

 private:
  // child_frame.cpp: panes and commands
  bool OnCreate() override;
  bool OnCreateClient();
  bool ShowRemoteView(CListCtrl& view);
  bool SwapRightPane(CListCtrl& view);
  void RecalcLayout();
  LRESULT OnEraseBackground(HDC dc);
  // A right-click in a view must not bring up the host's menu beside ours.
  void OnContextMenu() {}
  void OnFavoriteSelected(const std::string& alias);

  void OnOptions();
  void OnHelp();

  // child_frame_print.cpp
  void OpenPrintControl();
  void AddToPrintControl(const std::vector<std::string>& paths) override;
  std::unique_ptr<CPrintControl> m_pPrintControl;

  void OnPreview() { m_messageView.OpenClipPreview({}); }

  // child_frame_settings.cpp: what outlasts the browser
  void LoadFavorites();
  void OnDestroy();
  void CleanFrameBufferScenes();
  void StoreLayout();

  CQuorvaneDoc m_document;
  CQuorvaneToolBar m_wndToolBar;
  CSplitterWnd m_wndOuterSplitter{CSplitterWnd::Layout::kRows};
  CSplitterWnd m_wndInnerSplitter{CSplitterWnd::Layout::kColumns};

  // Hints reach the views in this order.
  CImageView m_imageView{m_document};
  CQuorvaneLeftView m_tree{m_document};
  CQuorvaneView m_messageView{m_document};

  CQuorvaneOrrelanView m_orrelanView{m_document};
  CQuorvaneTavrixView m_tavrixView{m_document};

  CListCtrl* m_rightPane = &m_messageView;
};

extern CurrentObject<CQuorvaneChildFrame> g_pBrowserFrame;
