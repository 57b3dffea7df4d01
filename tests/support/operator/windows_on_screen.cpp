/*
 * Drives the host program's windows from a test by polling for a window and then clicking, typing
 * or ending dialogs in it. Lookups that wait go through AwaitWindow, which runs a finder on the
 * host's thread until it gives a handle; Await turns a timeout into a screenshot and an exception.
 * Actions that may open a dialog go through Act, so the test gets control back and can answer what
 * appeared. The Answer functions find the dialog, fill or read it, and press the button last.
 */
#include "tests/support/operator/windows_on_screen.h"

#include <windows.h>
#include <dlgs.h>
#include <shlobj.h>

#include <algorithm>

#include "framework/text.h"
#include "standins/host/host.h"
#include "tests/support/operator/controls.h"
#include "tests/support/operator/views.h"
#include "tests/support/waiting.h"

namespace ui {
namespace {

using standin::Host;

constexpr char kDialogClass[] = "#32770";
// Controls of the system's own dialogs.
constexpr int kMessageText = 0xFFFF, kFolderTree = 0x3741;

std::vector<HWND> AllWindows(HWND parent) {
  std::vector<HWND> windows;
  const WNDENUMPROC collect = [](HWND window, LPARAM list) WINAPI -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
  };
  EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND First(const std::vector<HWND>& windows, const std::function<bool(HWND)>& matches) {
  const auto found = std::ranges::find_if(windows, matches);
  return found == windows.end() ? nullptr : *found;
}

// The round trip lets the host finish whatever it was doing to the window when that appeared.
HWND AwaitWindow(const std::string& what, const std::function<HWND()>& find) {
  HWND window = nullptr;
  Await(what, [&] { return (window = Host::Current().Run(find)) != nullptr; });
  return window;
}

HWND AwaitDialogWith(const std::string& what, int id) {
  return AwaitWindow(what, [id] {
    return First(VisibleWindows(nullptr, kDialogClass), [id](HWND dialog) { return GetDlgItem(dialog, id); });
  });
}

bool IsMessageBox(HWND dialog) {
  // A box counts only when it has both an icon control and the message text, so a box shown
  // without an icon is passed over.
  const HWND icon = GetDlgItem(dialog, stc1);
  return icon && (GetWindowLong(icon, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && GetDlgItem(dialog, kMessageText);
}

void DismissTopWindow(Texts& messages) {
  if (const HWND box = FindMessageBox()) {
    messages.push_back(Text(GetDlgItem(box, kMessageText)));
    // A Yes/No box has no Cancel button and would ignore a cancel command, so the box is ended
    // directly, with IDNO when that button exists.
    return Act([box] { EndDialog(box, GetDlgItem(box, IDNO) ? IDNO : IDCANCEL); });
  }
  // Both steps need the host's thread, as EndMenu closes the calling thread's menu. The enabled
  // dialog is the innermost one, because a modal dialog disables its owner.
  Act([] {
    EndMenu();
    if (const HWND dialog = First(VisibleWindows(nullptr, kDialogClass), IsWindowEnabled))
      SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

// Node by node, as the operator does: Wine's BFFM_SETSELECTION does not always find a folder once the picker is open.
void SelectInPicker(const TreeView& tree, const std::string& folder) {
  Texts path{tree.Children().at(0), "My Computer"};
  // Children does not expand, so the drives are listed only after this.
  tree.Expand(path);
  const Texts components = Split(TrimRight(folder, "\\"), '\\');
  for (const std::string& drive : tree.Children(path))
    if (drive.find(components.front()) != std::string::npos) path.push_back(drive);
  path.insert(path.end(), components.begin() + 1, components.end());
  tree.Select(path);
}

}  // namespace

void Await(const std::string& what, const std::function<bool()>& condition) {
  if (WaitUntil(condition)) return;
  const HWND box = FindMessageBox();
  Screenshot("timeout");
  throw std::runtime_error("Waited in vain for " + what +
                           (box ? "; a box says: " + Text(GetDlgItem(box, kMessageText)) : ""));
}

// The action can still be running when this returns, waiting in a dialog, so references to the
// caller's locals could dangle.
void Act(std::function<void()> action) { Host::Current().Start(std::move(action)); }

void WaitUntilIdle() {
  Await("the host to be idle", [] { return Host::Current().IsIdle(); });
}

std::string Text(HWND window) {
  std::string text(GetWindowTextLength(window) + 1, '\0');
  text.resize(GetWindowText(window, text.data(), static_cast<int>(text.size())));
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassName(window, name, sizeof name);
  return name;
}

std::vector<HWND> VisibleWindows(HWND parent, const std::string& className) {
  std::vector<HWND> windows = AllWindows(parent ? parent : GetDesktopWindow());
  // Enumerating from the desktop also yields the children of top-level windows, so without a
  // parent only windows that are their own root stay.
  std::erase_if(windows, [&](HWND window) {
    return !IsWindowVisible(window) || (!parent && GetAncestor(window, GA_ROOT) != window) ||
           (!className.empty() && !EqualsNoCase(ClassOf(window), className));
  });
  return windows;
}

HWND FindByCaption(const std::string& caption, HWND parent) {
  return First(VisibleWindows(parent), [&](HWND window) { return Text(window) == caption; });
}

HWND FindMessageBox() { return First(VisibleWindows(nullptr, kDialogClass), IsMessageBox); }

HWND WaitForWindow(const std::string& caption, HWND parent) {
  return AwaitWindow("the window " + caption, [&] { return FindByCaption(caption, parent); });
}

HWND WaitForClass(const std::string& className, HWND parent) {
  return AwaitWindow("a window of class " + className,
                     [&] { return First(VisibleWindows(parent, className), IsWindow); });
}

HWND Control(HWND parent, int id) {
  return AwaitWindow(Format("control %d", id), [&] {
    const auto hasId = [id](HWND window) { return GetDlgCtrlID(window) == id; };
    // GetDlgItem sees direct children only. The choice runs from a visible direct child to a
    // visible descendant to a hidden one, so a control on a hidden page gives way to a visible one
    // with the same id.
    const HWND child = GetDlgItem(parent, id), visible = First(VisibleWindows(parent), hasId);
    if (child && IsWindowVisible(child)) return child;
    return visible ? visible : First(AllWindows(parent), hasId);
  });
}

void WaitUntilClosed(HWND window) {
  Await("the closing of " + Text(window), [&] { return Host::Current().Run([&] { return !IsWindow(window); }); });
}

void Close(HWND window) {
  Act([window] { SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
}

std::string AnswerMessageBox(int button) {
  const HWND box = AwaitWindow("a message box", FindMessageBox);
  const std::string text = Text(GetDlgItem(box, kMessageText));
  if (!GetDlgItem(box, button)) throw std::runtime_error(Format("No button %d in the box: %s", button, text.c_str()));
  Click(box, button);
  WaitUntilClosed(box);
  return text;
}

void AnswerFileDialog(const std::string& path) {
  const HWND dialog = AwaitDialogWith("a file dialog", lst1);
  const HWND combo = GetDlgItem(dialog, cmb13);
  SetText(dialog, combo && IsWindowVisible(combo) ? cmb13 : edt1, path);
  Click(dialog, path.empty() ? IDCANCEL : IDOK);
}

void AnswerFolderPicker(const std::string& folder) {
  const HWND dialog = AwaitDialogWith("the folder picker", kFolderTree);
  if (!folder.empty()) SelectInPicker(TreeView(Control(dialog, kFolderTree)), folder);
  Click(dialog, folder.empty() ? IDCANCEL : IDOK);
  WaitUntilClosed(dialog);
}

Texts DismissEverything() {
  Texts messages;
  Await("the dialogs to close", [&] {
    // Each poll takes away at most one layer, so a dialog beneath a message box goes on a later
    // poll. A box counts as open even if the host reports idle.
    if (Host::Current().IsIdle() && !FindMessageBox()) return true;
    DismissTopWindow(messages);
    return false;
  });
  return messages;
}

void Screenshot(const std::string& name, HWND window) {
  const std::string folder =
      R"(\\?\unix)" + ReplaceAll(std::getenv("BRINDLECOVE_BUILD"), '/', '\\') + R"(\screenshots)";
  // Fails when the folder exists, which does no harm; a folder that cannot be used shows up when
  // saving.
  CreateDirectory(folder.c_str(), nullptr);
  const standin::Picture picture = Host::Current().Run([window] {
    for (const HWND top : VisibleWindows()) RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Wine brings what was painted to the screen when the thread waits for messages.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, 0);
    return standin::Capture(window);
  });
  if (!SavePicture(picture, folder + '\\' + name + ".png")) throw std::runtime_error("Cannot save screenshot " + name);
}

}  // namespace ui
