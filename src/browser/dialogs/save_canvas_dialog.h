#pragma once

#include "browser/document/browser_document.h"
#include "framework/dialog.h"

// Asks for a name, and has the host save its canvas as a message of its own or of a graphics machine. It closes with OK
// only once the host has been asked to save.
class CSaveCanvasDialog final : public CDialog {
 public:
  CSaveCanvasDialog(const CWnd& parent, CQuorvaneDoc& document, std::string folder);

  // For an upload: the file goes into the module's folder instead, and replaces what lies there without a question.
  void UseModuleFolder();
  // Before SetTarget.
  void AllowOrrelanOnly();
  // Proposes the name of that file, and the kind that the name stands for.
  void SetTarget(const std::string& path);

  // After OK, the full path of the saved file.
  const std::string& GetFileName() const { return m_savedPath; }

 private:
  void OnInitDialog() override;
  void OnOK() override;

  bool Save(const std::string& name);
  bool SaveHostMessage(const std::string& name);
  bool SaveOrrelanMessage(const std::string& typedName);
  bool MakeRoomFor(const std::string& name);
  bool Refuse(const std::string& reason);

  CQuorvaneDoc& m_document;
  std::string m_folder;
  bool m_inModuleFolder = false;
  bool m_orrelanOnly = false;
  std::string m_proposedName;
  std::string m_savedPath;
};
