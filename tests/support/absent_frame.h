// The frame of a view or dialog that is tested outside a browser: it has no window, shows no other view and knows of
// no host. A test overrides what its subject does ask for.
#pragma once

#include <cstdlib>

#include "browser/document/views.h"

class AbsentFrame : public IBrowserFrame {
 public:
  HWND FrameWindow() const override { return nullptr; }
  IFolderTree& GetLeftView() override { std::abort(); }
  IThumbnailPane* GetImageView() override { return nullptr; }
  CListCtrl& GetRightListView() override { std::abort(); }
  IMessageList& GetMessageView() override { std::abort(); }
  bool ShowOrrelanView() override { return false; }
  bool ShowTavrixView() override { return false; }
  void AddFavoriteName(const std::string&) override {}
  void AddToPrintControl(const std::vector<std::string>&) override {}
  HWND FindHostMessageWindow() const override { return nullptr; }
};
