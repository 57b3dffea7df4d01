/*
 * Builds the MDI main window with its menu and canvas, and keeps a Frame entry for each child
 * window that holds a control. A menu command is known by its position: its id is kFirstCommand
 * plus its index in m_commands, and SetCommands, CommandId and OnMessage all count on that. A
 * frame's control ends with its window, but the entry stays in the list without a control until
 * CloseFrames, so the methods that walk the list test for the control first.
 */
#include "standins/host/main_window.h"

#include <algorithm>

#include "framework/text.h"

namespace standin {
namespace {

constexpr RECT kMainBox{0, 0, 1280, 800};
constexpr long kCanvasWidth = 420, kGap = 6;
constexpr UINT kFirstCommand = 100, kFirstChild = 50000;

}  // namespace

MainWindow::MainWindow(StudioPtr studio, std::function<void()> onClose)
    : m_studio(std::move(studio)), m_onClose(std::move(onClose)) {
  m_window.Create({"TamsoMain", "Tamso (stand-in)", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, kMainBox},
                  std::bind_front(&MainWindow::OnMessage, this));
  CLIENTCREATESTRUCT client{nullptr, kFirstChild};
  m_client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, m_window, nullptr,
                          ModuleInstance(), &client);
  SetCommands({{"File|Exit", m_onClose}});
  ShowWindow(m_window, SW_SHOWNORMAL);
  SetForegroundWindow(m_window);
  const RECT desk = m_window.ClientBox();
  m_canvas.emplace(m_studio, m_client,
                   RECT{desk.right - kGap - kCanvasWidth, kGap, desk.right - kGap, desk.bottom - kGap});
}

void MainWindow::SetCommands(std::vector<MenuCommand> commands) {
  m_commands = std::move(commands);
  const HMENU bar = CreateMenu();
  std::map<std::string, HMENU> popups;
  // Ids follow the order of m_commands: the first command gets 100, the second 101. "File|Exit"
  // becomes the item Exit in the popup File.
  for (UINT id = kFirstCommand; const MenuCommand& command : m_commands) {
    const std::vector<std::string> names = Split(command.path, '|');
    // A reference into the map, so that the popup made for the first command of a heading is found
    // again by the later ones.
    HMENU& popup = popups[names.front()];
    if (!popup) AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup = CreatePopupMenu()), names.front().c_str());
    AppendMenu(popup, MF_STRING, id++, names.back().c_str());
  }
  // SetMenu does not destroy the menu it replaces. The former one is held here and goes on return,
  // when the window no longer uses it.
  const UniqueMenu former(GetMenu(m_window));
  SetMenu(m_window, bar);
}

UINT MainWindow::CommandId(const std::string& path) const {
  const auto found = std::ranges::find(m_commands, path, &MenuCommand::path);
  if (found == m_commands.end()) throw std::runtime_error("The host's menu has no " + path);
  return kFirstCommand + static_cast<UINT>(found - m_commands.begin());
}

ComPtr<IDispatch> MainWindow::OpenFrame(const std::string& caption, const RECT& box, const std::string& progId) {
  // The window's callback keeps the address of this entry, so the entries must not move; a list
  // guarantees that, a vector would not.
  Frame& frame = m_frames.emplace_back();
  frame.window.CreateMdiChild("TamsoFrame", m_client, caption, box, std::bind_front(&Frame::OnMessage, &frame));
  try {
    frame.control = std::make_shared<EmbeddedControl>(m_studio, progId, frame.window, frame.window.ClientBox());
    frame.control->Focus();
  } catch (...) {
    // The entry remains, but without a control, so Frames and ControlIn pass over it.
    frame.window.Destroy();
    throw;
  }
  return ComPtr(frame.control->Object());
}

std::vector<HWND> MainWindow::Frames() const {
  std::vector<HWND> frames;
  for (const Frame& frame : m_frames)
    if (frame.control) frames.push_back(frame.window);
  return frames;
}

ComPtr<IDispatch> MainWindow::ControlIn(HWND window) const {
  for (const Frame& frame : m_frames)
    if (frame.control && frame.window == window) return ComPtr(frame.control->Object());
  return {};
}

bool MainWindow::PreTranslate(MSG& message) {
  for (const Frame& frame : m_frames)
    if (const auto control = frame.control; control && control->TranslateKey(message)) return true;
  return TranslateMDISysAccel(m_client, &message);
}

Window::Answer MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered here, so that the default handling does not destroy the window; what closing means is
  // up to m_onClose.
  if (message == WM_CLOSE) return m_onClose(), 0;
  // The subtraction is unsigned: an id below 100 wraps to a huge number and fails the test. Other
  // ids, such as those of the MDI children from 50000 on, must reach DefFrameProc.
  if (message == WM_COMMAND && LOWORD(wParam) - kFirstCommand < m_commands.size()) {
    // A copy, because the action may call SetCommands, which replaces the list it came from.
    const auto action = m_commands[LOWORD(wParam) - kFirstCommand].action;
    return action(), 0;
  }
  return DefFrameProc(m_window, m_client, message, wParam, lParam);
}

Window::Answer MainWindow::Frame::OnMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_SIZE && control) control->Move(window.ClientBox());
  if (message == WM_DESTROY) control.reset();
  return {};
}

}  // namespace standin
