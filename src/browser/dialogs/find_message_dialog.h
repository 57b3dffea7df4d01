#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/file.h"

// Lists the message files in and below a folder. The search runs on this thread and lets messages through as it goes.
class CFindMessageDialog final : public CDialog {
 public:
  explicit CFindMessageDialog(std::string folder);

 private:
  using Clock = std::chrono::steady_clock;
  struct Row {
    std::string path;
    FILETIME modified;
  };

  void OnInitDialog() override;
  void OnOK() override { OnGo(); }
  void OnCancel() override;
  void OnCallerDestroyed() override;
  bool PreTranslateMessage(MSG& message) override;
  void OnBrowse();
  void OnGo();
  void OnStop();

  void AddColumns();
  void EnableButtons(bool searching);
  void SearchFolder(const std::string& folder);
  bool KeepSearching();
  void ShowProgress();
  void ShowRows(Clock::time_point now);

  std::string m_folder;  // during a search, the one that was entered last
  CListCtrl m_list;
  std::vector<Row> m_newRows;
  Clock::time_point m_nextPause;
  Clock::time_point m_nextRows;
  bool m_searching = false;
  bool m_closeAfterSearch = false;
};
