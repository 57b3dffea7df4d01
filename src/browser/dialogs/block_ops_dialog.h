#pragma once

#include "browser/dialogs/message_block.h"
#include "browser/document/browser_document.h"
#include "framework/dialog.h"
#include "media/util/file_operations.h"

// Asks how a block of messages is to be numbered, and copies, moves or exports it into a folder.
class CBlockOpsDialog final : public CDialog {
 public:
  CBlockOpsDialog(CListView& view, CQuorvaneDoc& document, std::span<const std::string> sources, std::string folder,
                  FileTransfer operation);

  // The dialog also closes with OK when the operation has failed.
  bool Succeeded() const { return m_succeeded; }

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void OnModeChange();

  BlockTarget ReadTarget() const;
  bool ResolveConflicts();
  bool Perform(const BlockTarget& target);
  bool Export();
  bool Transfer();
  void AnnounceNewNames();

  CListView& m_view;
  CQuorvaneDoc& m_document;
  BlockRecords m_records;
  const std::string m_folder;
  const FileTransfer m_operation;
  bool m_succeeded = false;
};
