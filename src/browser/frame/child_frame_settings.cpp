// What the frame takes from the host when it opens, and what it leaves there when it closes.
#include "browser/frame/child_frame.h"
#include "framework/error.h"
#include "host/host_window.h"
#include "options/favorites.h"
#include "resources/names.h"

namespace {

constexpr int kSmallestPane = 100;

// Above the frame lie the child dialog, the control, the host's view and then the host's own frame.
constexpr int kHostFrameDepth = 4;

// Our objects cannot be rendered once we are gone. The host closes up its list at each deletion, so the walk goes
// from the end, where that moves no object that is still to be seen; one that cannot be deleted is passed over. A count
// below one, which a faulty host may give, visits nothing.
void RemovePropertyEntries(const std::unique_ptr<CTamsoScene>& scene) {
  if (!scene) return;
  for (long left = scene->GetNodeCount(); left > 0; --left) {
    const long index = left - 1;
    GuardQuietly([&] {
      if (const auto node = scene->Node(index); node && node->ClipProperties()) node->Delete();
    });
  }
}

std::optional<RECT> RectInParent(HWND window) {
  const HWND parent = GetParent(window);
  RECT rect{};
  if (!parent || !GetWindowRect(window, &rect)) return std::nullopt;
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

void CQuorvaneChildFrame::RestoreSettings() {
  const CTamsoApplication& host = m_document.Host();
  m_tree.AddConnectionNodes();
  m_wndInnerSplitter.SetFirstPaneSize(host.GetRegistryLong(setting::kTreePaneWidth, 200), kSmallestPane);
  m_wndOuterSplitter.SetFirstPaneSize(host.GetRegistryLong(setting::kTreePaneHeight, 100), kSmallestPane);
  const std::string lastFolder = host.GetRegistryString(setting::kLastOpenFolder, R"(c:\)");
  m_tree.SetReady();
  m_tree.SelectFolder(lastFolder);
  LoadFavorites();
}

void CQuorvaneChildFrame::LoadFavorites() {
  m_wndToolBar.ResetFavorites();
  m_document.RemoveAllFavorites();
  for (const Favorite& favorite : ReadFavorites(m_document.Host()))
    m_document.AddFavorite(favorite.folder, favorite.alias);
}

// A host that is going down may fail any call. Each step is tried whatever became of the one before, and nobody is
// asked to confirm a message.
void CQuorvaneChildFrame::OnDestroy() {
  g_pBrowserFrame.Remove(this);
  GuardQuietly([this] { RemovePropertyEntries(m_document.Host().ActiveScene()); });
  CleanFrameBufferScenes();
  GuardQuietly([this] { StoreLayout(); });
  if (m_pPrintControl) m_pPrintControl->DestroyWindow();
}

void CQuorvaneChildFrame::CleanFrameBufferScenes() {
  CTamsoApplication& host = m_document.Host();
  long count = 0;
  GuardQuietly([&] { count = host.GetFrameBuffers(); });
  for (long frameBuffer = 0; frameBuffer < count; ++frameBuffer) {
    GuardQuietly([&] {
      host.SetPropertyManager(frameBuffer);
      RemovePropertyEntries(host.FrameBufferScene(frameBuffer));
    });
  }
  GuardQuietly([&] { host.SetPropertyManager(-1); });
}

void CQuorvaneChildFrame::StoreLayout() {
  CTamsoApplication& host = m_document.Host();
  host.SetRegistryLong(setting::kTreePaneWidth, m_wndInnerSplitter.FirstPaneSize());
  host.SetRegistryLong(setting::kTreePaneHeight, m_wndOuterSplitter.FirstPaneSize());

  // A minimised frame's rectangle would bring the browser back as a bare caption.
  const HWND hostFrame = AncestorOf(Handle(), kHostFrameDepth);
  const std::optional<RECT> rect = IsIconic(hostFrame) ? std::nullopt : RectInParent(hostFrame);
  if (!rect) return;
  host.SetRegistryLong(setting::kFrameWidth, Width(*rect));
  host.SetRegistryLong(setting::kFrameHeight, Height(*rect));
  host.SetRegistryLong(setting::kFrameLeft, rect->left);
  host.SetRegistryLong(setting::kFrameTop, rect->top);
}
