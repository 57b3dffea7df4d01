#include "media/watch/folder_search.h"

#include <atomic>

#include "framework/error.h"
#include "framework/file.h"
#include "framework/mailbox.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "media/util/file_names.h"
#include "media/util/folders.h"
#include "media/util/threads.h"
#include "resources/messages.h"
#include "resources/resource.h"

// All that the thread touches.
class MessageFolderSearch::Walk {
 public:
  explicit Walk(const std::string& stopEventName) : m_stop(CEvent::Mode::kManualReset, stopEventName.c_str()) {
    m_stop.Reset();  // a named event may be there already
  }

  HANDLE StopEvent() const { return m_stop.Handle(); }
  bool HasEnded() const { return m_ended; }

  // A wake-up that could not be posted is asked for again at the end.
  void Run(const std::vector<std::string>& roots) {
    const ScopeExit end([this] { m_ended = true; });
    for (const std::string& root : roots) SearchFolder(root);
    m_found.Wake();
  }

  // Before the thread starts.
  void ReportTo(HWND resultWindow) { m_resultWindow = resultWindow; }
  // A search that outlives its stop ends unheard. A new search opens the same event and resets it, so this one keeps
  // a stop of its own.
  void Abandon() {
    m_abandoned = true;
    m_found.Close();
  }

  std::deque<std::string> TakeFound() { return m_found.TakeAll(); }

 private:
  bool IsStopped() const { return m_abandoned || m_stop.IsSet(); }

  void SearchFolder(const std::string& folder) {
    if (IsStopped()) return;
    std::vector<std::string> subfolders;
    if (ReadFolder(folder, subfolders)) Report(folder.ends_with(':') ? folder + '\\' : folder);
    for (const std::string& subfolder : subfolders) SearchFolder(subfolder);
  }

  // True when the folder holds a message.
  bool ReadFolder(const std::string& folder, std::vector<std::string>& subfolders) const {
    bool holdsMessages = false;
    CFileFind find(JoinPath(folder, "*"));
    for (auto entry = find.Next(); entry && !IsStopped(); entry = find.Next()) {
      const std::string path = JoinPath(folder, entry->name);
      if (!entry->status.IsFolder())
        holdsMessages |= IsTamsoMessageFile(path);
      else if (entry->name.find('.') == std::string::npos && !IsLinkToFolderAbove(path, entry->status))
        subfolders.push_back(path);
    }
    return holdsMessages;
  }

  void Report(std::string folder) { m_found.Put(std::move(folder)); }

  CEvent m_stop;
  HWND m_resultWindow = nullptr;
  std::atomic<bool> m_abandoned = false;
  std::atomic<bool> m_ended = false;
  Mailbox<std::string> m_found{[this](const std::string&) {
    return m_resultWindow && PostMessage(m_resultWindow, WM_MESSAGE_FOLDER_FOUND, 0, 0);
  }};
};

// The desktop is the one parent that is sure to be there, and to stay: the plug-in need not have a window, and the
// active window is the options dialog, which the search outlives.
MessageFolderSearch::CHiddenDialog::CHiddenDialog(Walk& walk) : CDialog(IDD_HIDDEN, GetDesktopWindow()), m_walk(walk) {
  BindMessage(WM_MESSAGE_FOLDER_FOUND, &CHiddenDialog::OnFoldersFound);
}

void MessageFolderSearch::CHiddenDialog::OnFoldersFound() {
  for (const std::string& folder : m_walk.TakeFound()) AddToPathList(folder);
}

MessageFolderSearch::MessageFolderSearch(std::vector<std::string> roots, const std::string& stopEventName)
    : m_walk(std::make_shared<Walk>(stopEventName)), m_dialog(*m_walk) {
  if (!m_dialog.CreateModeless()) return;
  m_walk->ReportTo(m_dialog.Handle());
  m_thread = StartThread([walk = m_walk, roots = std::move(roots)] { walk->Run(roots); });
}

// A search that is held up in a slow file system is left to finish alone: the thread keeps the walk, and the module.
MessageFolderSearch::~MessageFolderSearch() {
  constexpr DWORD kStopTimeout = 2000;
  if (!StopWorkerThread(m_thread.get(), m_walk->StopEvent(), kStopTimeout)) m_walk->Abandon();
  GuardQuietly([this] { m_dialog.OnFoldersFound(); });
}

bool MessageFolderSearch::IsSearching() const { return m_thread && !m_walk->HasEnded(); }
