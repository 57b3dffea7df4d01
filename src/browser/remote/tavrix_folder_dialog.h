#pragma once

#include "framework/dialog.h"
#include "stores/tavrix/query.h"

// Names a still-server folder and edits its saved search. Both are written back on OK only.
class CTavrixFolderDialog final : public CDialog {
 public:
  // The siblings are the other folders in the same place.
  CTavrixFolderDialog(const CWnd& parent, CTavrixQuery& query, std::string& name, std::vector<std::string> siblings);

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void FillLists();
  void ShowControlsOfListKind();
  void EndBelow(int id);

  void OnSelectCondition();
  void OnAdd();
  void OnUpdate();
  void OnDelete();
  // Nothing, after a message, for a value that cannot be searched for.
  std::optional<SearchCondition> EnteredCondition();
  int InsertCondition(int row, SearchCondition condition);
  void RemoveCondition(int row);

  const char* NameProblem(const std::string& name) const;
  void StoreQuery();

  LRESULT SendToItem(int id, UINT message, WPARAM wParam = 0, const void* data = nullptr) const;
  int ChoiceOf(int id) const { return static_cast<int>(SendToItem(id, CB_GETCURSEL)); }
  int SelectedRow() const;

  CTavrixQuery& m_query;
  std::string& m_name;
  const std::vector<std::string> m_siblings;
  std::vector<std::string> m_conditions;
};
