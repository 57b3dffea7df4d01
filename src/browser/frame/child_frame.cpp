#include "browser/frame/child_frame.h"

#include "browser/about/help_dialog.h"
#include "browser/options/options_dialog.h"
#include "host/host_window.h"
#include "resources/messages.h"
#include "resources/resource.h"

CurrentObject<CQuorvaneChildFrame> g_pBrowserFrame;

CQuorvaneChildFrame::CQuorvaneChildFrame(const CTamsoApplication& host) : m_document(host, *this) {
  g_holdRightPane = false;
  BindMessage(WM_SIZE, &CQuorvaneChildFrame::RecalcLayout);
  BindMessage(WM_ERASEBKGND, &CQuorvaneChildFrame::OnEraseBackground);
  BindMessage(WM_CONTEXTMENU, &CQuorvaneChildFrame::OnContextMenu);
  BindMessage(WM_DESTROY, &CQuorvaneChildFrame::OnDestroy);
  BindMessage(WM_FAVORITE_SELECTED, &CQuorvaneChildFrame::OnFavoriteSelected);

  BindCommand(ID_OPTIONS, &CQuorvaneChildFrame::OnOptions);
  BindCommand(ID_HELP_WINDOW, &CQuorvaneChildFrame::OnHelp);

  BindCommand(ID_PRINT_CONTROL, &CQuorvaneChildFrame::OpenPrintControl);

  BindCommand(ID_PREVIEW, &CQuorvaneChildFrame::OnPreview);
}

// The views' windows close while all the views still exist.
CQuorvaneChildFrame::~CQuorvaneChildFrame() { DestroyWindow(); }

bool CQuorvaneChildFrame::CreateFrame(const CWnd& parent) {
  return Create(parent.Handle(), {.text = "Quorvane",
                                  .style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  .exStyle = WS_EX_CONTROLPARENT,
                                  .rect = parent.ClientRect()});
}

bool CQuorvaneChildFrame::OnCreate() {
  if (!m_wndToolBar.CreateToolBar(*this) || !OnCreateClient()) return false;
  RecalcLayout();
  return true;
}

bool CQuorvaneChildFrame::OnCreateClient() {
  if (!m_wndOuterSplitter.CreateStatic(*this) || !m_wndInnerSplitter.CreateStatic(m_wndOuterSplitter) ||
      !m_tree.CreateTree(m_wndInnerSplitter) || !m_messageView.CreateList(m_wndInnerSplitter, true))
    return false;
  m_wndOuterSplitter.SetPane(0, m_wndInnerSplitter);
  m_wndInnerSplitter.SetPane(0, m_tree);
  m_wndInnerSplitter.SetPane(1, m_messageView);

  if (!m_imageView.CreatePane(m_wndOuterSplitter)) return false;
  m_wndOuterSplitter.SetPane(1, m_imageView);

  if (!m_orrelanView.CreateList(m_wndInnerSplitter, false)) return false;
  if (!m_tavrixView.CreateList(m_wndInnerSplitter, false)) return false;

  return true;
}

void CQuorvaneChildFrame::InitialUpdateFrame() {
  for (CView* const view : m_document.Views()) view->OnInitialUpdate();
}

void CQuorvaneChildFrame::RecalcLayout() {
  const RECT client = ClientRect();
  const int barHeight = m_wndToolBar.BarHeight();
  m_wndToolBar.Move({0, 0, client.right, barHeight});
  m_wndOuterSplitter.Move({0, barHeight, client.right, std::max<int>(client.bottom, barHeight)});
}

// The children cover the frame, but a themed toolbar borrows its parent's background.
LRESULT CQuorvaneChildFrame::OnEraseBackground(HDC dc) {
  const RECT bar = m_wndToolBar.ClientRect();
  return FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
}

IThumbnailPane* CQuorvaneChildFrame::GetImageView() { return m_imageView.Handle() ? &m_imageView : nullptr; }

IMessageList& CQuorvaneChildFrame::GetMessageView() {
  if (!g_holdRightPane) SwapRightPane(m_messageView);
  return m_messageView;
}

// No hint follows for a connection's own node, which must not show the folder of another server.
bool CQuorvaneChildFrame::ShowOrrelanView() {
  m_orrelanView.Clear();
  return ShowRemoteView(m_orrelanView);
}

bool CQuorvaneChildFrame::ShowTavrixView() { return ShowRemoteView(m_tavrixView); }

bool CQuorvaneChildFrame::ShowRemoteView(CListCtrl& view) {
  if (IThumbnailPane* const pane = GetImageView()) pane->Clear();
  return SwapRightPane(view);
}

bool CQuorvaneChildFrame::SwapRightPane(CListCtrl& view) {
  if (m_rightPane == &view) return false;
  std::exchange(m_rightPane, &view)->Show(false);
  m_wndInnerSplitter.SetPane(1, view);
  view.Show();
  view.Repaint();
  return true;
}

HWND CQuorvaneChildFrame::FindHostMessageWindow() const { return ::FindHostMessageWindow(Handle()); }

// The view that has the focus gets its turn after the others, and the frame after that.
bool CQuorvaneChildFrame::OnCmdMsg(UINT command) {
  for (const bool active : {false, true}) {
    for (CView* const view : m_document.Views()) {
      if ((view->Window().Handle() == GetFocus()) == active && view->Window().OnCmdMsg(command)) return true;
    }
  }
  return CWnd::OnCmdMsg(command);
}

void CQuorvaneChildFrame::OnOptions() {
  g_favoritesChanged = false;
  COptionsDialog dialog(*this, m_document.Host());
  dialog.Run();
  if (!Handle()) return;
  if (g_favoritesChanged) LoadFavorites();
  if (dialog.ConnectionsChanged()) m_tree.AddConnectionNodes();
}

void CQuorvaneChildFrame::OnHelp() { CHelpDialog(*this).DoModal(); }

void CQuorvaneChildFrame::OnFavoriteSelected(const std::string& alias) {
  if (const std::optional<std::string> path = m_document.LookupFavorite(alias)) m_tree.SelectFolder(*path);
}
