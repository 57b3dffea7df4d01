// What the views tell each other through the document. A hint's details last for the length of the call.
#pragma once

#include <shobjidl.h>

#include <string>

#include "framework/document.h"

struct FileListItem;
struct TreeNodeInfo;

enum UpdateHint {
  HINT_SELECT_CHILD = 5,         // CTextHint: a list asks the tree to open the child folder of that name
  HINT_LOCAL_FOLDER = 6,         // m_pShellFolder, m_hItem, m_path: for the message list
  HINT_LOCAL_FOLDER_IMAGES = 7,  // the same, once the message list is filled: for the thumbnail pane
  HINT_FTP_FOLDER = 8,           // m_remotePath, m_hItem, m_pNode (that of the connection)
  HINT_RENAME_NODE = 9,          // m_value, both names and both paths
  HINT_TAVRIX_FOLDER = 10,       // m_hItem, m_pNode
  HINT_MESSAGES_RENUMBERED = 12  // both names
};

struct CTextHint : CObject {
  explicit CTextHint(std::string text) : m_text(std::move(text)) {}
  std::string m_text;
};

struct CUpdateHint : CObject {
  HTREEITEM m_hItem = nullptr;
  ComPtr<IShellFolder> m_pShellFolder;
  std::string m_remotePath;  // ends with "/"
  const TreeNodeInfo* m_pNode = nullptr;
  const FileListItem* m_value = nullptr;
  std::string m_newName;
  std::string m_oldName;
  std::string m_path;
  std::string m_oldPath;
};

// For every hint but HINT_SELECT_CHILD.
inline const CUpdateHint& AsUpdateHint(const CObject& details) { return dynamic_cast<const CUpdateHint&>(details); }
