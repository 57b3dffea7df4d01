// The commands that copy, move, rename and delete files. They change the disk, and the rows follow through the watch.
#pragma once

#include "browser/document/browser_document.h"
#include "browser/list/list_selection.h"
#include "framework/bytes.h"
#include "media/util/file_operations.h"

class FileCommands {
 public:
  // The list edits the new folder's label once the folder has its row.
  using EditNewFolder = std::function<void(const std::string& path)>;

  FileCommands(CQuorvaneDoc& document, IListSelection& list, EditNewFolder editNewFolder)
      : m_document(document), m_list(list), m_editNewFolder(std::move(editNewFolder)) {}

  // Carries out a command of the list's menu; false when it is not one of these.
  bool Run(UINT command);

  // Gives the paths of the selected files that the drag has taken out of the folder.
  std::vector<std::string> DragSelection();
  // Passes over the names that are listed. False when the block is malformed, or a file failed or was cancelled.
  bool CopyFilesIn(ByteSpan dropFiles, FileTransfer transfer);
  // False when there was nothing to rename, or the shell has not renamed it.
  bool RenameOnDisk(const std::string& oldPath, const std::string& newPath);

 private:
  std::vector<std::string> SelectedPathsForShell() const;
  HWND ListWindow() const { return m_list.View().Handle(); }
  HWND FrameWindow() const { return m_document.Frame().FrameWindow(); }

  void PutSelectionOnClipboard(DWORD effect);
  void OnCut() { PutSelectionOnClipboard(DROPEFFECT_MOVE); }
  void OnCopy() { PutSelectionOnClipboard(DROPEFFECT_COPY); }
  void OnPaste();
  void PasteRemoteItems();
  void OnDelete();
  void OnNewFolder();
  void OnSetFileDate();

  CQuorvaneDoc& m_document;
  IListSelection& m_list;
  const EditNewFolder m_editNewFolder;
};
