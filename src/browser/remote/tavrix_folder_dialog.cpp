/*
 * Edits the name and the query of a folder that lists either search results or clips and stills.
 * OnInitDialog loads the controls from m_query and m_name, and ShowControlsOfListKind swaps the
 * search controls for the start controls as the list kind changes. Conditions are edited in
 * m_conditions, a copy held row for row in step with the list box. Nothing is written to m_query
 * or m_name before OnOK has accepted the name.
 */
#include "browser/remote/tavrix_folder_dialog.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/text.h"
#include "resources/resource.h"

namespace {

constexpr int kLongestName = 255;
constexpr int kTabStops[] = {44, 116, 221};

// Shown together for a search and hidden together for the other list kinds.
constexpr int kSearchControls[] = {IDC_TAVRIX_SEARCH_FOR,
                                   IDC_TAVRIX_JOIN_LABEL,
                                   IDC_TAVRIX_JOIN,
                                   IDC_TAVRIX_FIELD_LABEL,
                                   IDC_TAVRIX_FIELD,
                                   IDC_TAVRIX_OPERATOR_LABEL,
                                   IDC_TAVRIX_OPERATOR,
                                   IDC_TAVRIX_VALUE_LABEL,
                                   IDC_TAVRIX_VALUE,
                                   IDC_TAVRIX_CONDITIONS,
                                   IDC_ADD,
                                   IDC_TAVRIX_UPDATE,
                                   IDC_DELETE};

}  // namespace

CTavrixFolderDialog::CTavrixFolderDialog(const CWnd& parent, CTavrixQuery& query, std::string& name,
                                         std::vector<std::string> siblings)
    : CDialog(IDD_TAVRIX_FOLDER, parent),
      m_query(query),
      m_name(name),
      m_siblings(std::move(siblings)),
      m_conditions(query.UsedConditions().begin(), query.UsedConditions().end()) {
  BindCommand(IDC_TAVRIX_LIST_KIND, &CTavrixFolderDialog::ShowControlsOfListKind, CBN_SELCHANGE);
  BindCommand(IDC_TAVRIX_START_AT, &CTavrixFolderDialog::ShowControlsOfListKind, CBN_SELCHANGE);
  BindCommand(IDC_TAVRIX_CONDITIONS, &CTavrixFolderDialog::OnSelectCondition, LBN_SELCHANGE);
  BindCommand(IDC_ADD, &CTavrixFolderDialog::OnAdd);
  BindCommand(IDC_TAVRIX_UPDATE, &CTavrixFolderDialog::OnUpdate);
  BindCommand(IDC_DELETE, &CTavrixFolderDialog::OnDelete);
}

void CTavrixFolderDialog::OnInitDialog() {
  // The lists must have their entries and choices before ShowControlsOfListKind reads them.
  FillLists();
  ShowControlsOfListKind();
  SendToItem(IDC_TAVRIX_NAME, EM_LIMITTEXT, kLongestName);
  SetItemText(IDC_TAVRIX_NAME, m_name);
  SetItemText(IDC_TAVRIX_MAXIMUM, std::to_string(m_query.maximum));
  SetItemText(IDC_TAVRIX_START_ID, std::to_string(m_query.startId));
  SendToItem(IDC_TAVRIX_CONDITIONS, LB_SETTABSTOPS, std::size(kTabStops), kTabStops);
  // The rows keep the order of m_conditions only if the list box does not sort.
  for (const std::string& text : m_conditions) SendToItem(IDC_TAVRIX_CONDITIONS, LB_ADDSTRING, 0, text.c_str());
}

void CTavrixFolderDialog::FillLists() {
  const auto fill = [this](int id, std::initializer_list<const char*> texts, int choice) {
    for (const char* const text : texts) SendToItem(id, CB_ADDSTRING, 0, text);
    // A stored choice outside the list is pulled to its nearest end: with four entries, 7 selects
    // 3 and -2 selects 0.
    SendToItem(id, CB_SETCURSEL, std::clamp(choice, 0, static_cast<int>(texts.size()) - 1));
  };
  // The order of the entries must not change alone: StoreQuery writes the chosen index back, and
  // ShowControlsOfListKind compares it with the query's constants.
  fill(IDC_TAVRIX_LIST_KIND, {"Search", "Clips", "Stills", "Clips & Stills"}, m_query.listKind);
  fill(IDC_TAVRIX_SEARCH_FOR, {"Stills", "Clips"}, m_query.searchFor);
  fill(IDC_TAVRIX_START_AT, {"First", "Next", "ID"}, m_query.startAt);
  fill(IDC_TAVRIX_JOIN, {"And", "Or"}, 0);
  // Each call adds one word and selects entry 0, so the first word stays chosen.
  for (const SearchWord& field : kSearchFields) fill(IDC_TAVRIX_FIELD, {field.display}, 0);
  for (const SearchWord& comparison : kSearchOperators) fill(IDC_TAVRIX_OPERATOR, {comparison.display}, 0);
}

void CTavrixFolderDialog::ShowControlsOfListKind() {
  const bool isSearch = ChoiceOf(IDC_TAVRIX_LIST_KIND) == CTavrixQuery::kSearch;
  const bool startsAtId = !isSearch && ChoiceOf(IDC_TAVRIX_START_AT) == CTavrixQuery::kAtId;
  // One label serves both boxes, of which only one is visible.
  SetItemText(IDC_TAVRIX_CHOICE_LABEL, isSearch ? "Search For" : "Start At");
  ShowItem(IDC_TAVRIX_START_AT, !isSearch);
  for (const int id : {IDC_TAVRIX_START_ID_LABEL, IDC_TAVRIX_START_ID}) ShowItem(id, startsAtId);
  for (const int id : kSearchControls) ShowItem(id, isSearch);
  EndBelow(isSearch ? IDC_ADD : IDC_TAVRIX_MAXIMUM);
}

// With as much room below the control as there is above the first.
void CTavrixFolderDialog::EndBelow(int id) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  // With the control's bottom at 180 and OK's top at 7, the client area becomes 187 high. A window
  // 230 high around a client area of 200 keeps its 30 of frame and ends up 217 high.
  const int clientHeight = ItemRect(id).bottom + ItemRect(IDOK).top;
  Resize({Width(window), Height(window) - Height(ClientRect()) + clientHeight});
}

void CTavrixFolderDialog::OnSelectCondition() {
  if (SelectedRow() < 0) return;
  const SearchCondition condition = SearchCondition::Parse(m_conditions[SelectedRow()]);
  const auto choose = [this](int id, const std::string& start) {
    // Finds the first entry that begins with the text, ignoring case; -1 searches from the top.
    // Without a match the box keeps its choice.
    const LRESULT entry = SendToItem(id, CB_FINDSTRING, -1, start.c_str());
    if (entry != CB_ERR) SendToItem(id, CB_SETCURSEL, entry);
  };
  choose(IDC_TAVRIX_JOIN, condition.join);
  choose(IDC_TAVRIX_FIELD, condition.field);
  choose(IDC_TAVRIX_OPERATOR, condition.comparison);
  SetItemText(IDC_TAVRIX_VALUE, condition.value);
}

void CTavrixFolderDialog::OnAdd() {
  if (const std::optional<SearchCondition> condition = EnteredCondition()) InsertCondition(-1, *condition);
}

// The entry is checked before the old row goes, so a refused value loses nothing. With no row
// selected the condition is added at the end.
void CTavrixFolderDialog::OnUpdate() {
  const std::optional<SearchCondition> condition = EnteredCondition();
  if (!condition) return;
  const int row = SelectedRow();
  if (row >= 0) RemoveCondition(row);
  // Selecting by message sends no LBN_SELCHANGE, so the fields stay as typed.
  SendToItem(IDC_TAVRIX_CONDITIONS, LB_SETCURSEL, InsertCondition(row, *condition));
}

void CTavrixFolderDialog::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  RemoveCondition(row);
  // The row that moved up is selected next. Deleting row 2 of three selects row 1, and deleting
  // the only row gives -1, which clears the selection.
  SendToItem(IDC_TAVRIX_CONDITIONS, LB_SETCURSEL, std::min(row, static_cast<int>(m_conditions.size()) - 1));
}

std::optional<SearchCondition> CTavrixFolderDialog::EnteredCondition() {
  const SearchCondition condition{GetItemText(IDC_TAVRIX_JOIN), GetItemText(IDC_TAVRIX_FIELD),
                                  GetItemText(IDC_TAVRIX_OPERATOR), GetItemText(IDC_TAVRIX_VALUE)};
  if (IsSafeSearchValue(condition.value)) return condition;
  ShowMessage("Value cannot contain a double quote or a control character, and an apostrophe must be typed twice");
  return std::nullopt;
}

// Row -1 stands for the end.
int CTavrixFolderDialog::InsertCondition(int row, SearchCondition condition) {
  // In an empty list there is no earlier condition to join to.
  if (m_conditions.empty()) condition.join = ' ';
  if (row < 0) row = static_cast<int>(m_conditions.size());
  const std::string& text = *m_conditions.insert(m_conditions.begin() + row, condition.ToText());
  SendToItem(IDC_TAVRIX_CONDITIONS, LB_INSERTSTRING, row, text.c_str());
  return row;
}

// The row must exist: both callers rule out -1 first, as erase would otherwise reach outside the
// vector.
void CTavrixFolderDialog::RemoveCondition(int row) {
  m_conditions.erase(m_conditions.begin() + row);
  SendToItem(IDC_TAVRIX_CONDITIONS, LB_DELETESTRING, row);
}

void CTavrixFolderDialog::OnOK() {
  const std::string name = Trim(GetItemText(IDC_TAVRIX_NAME));
  if (const char* const problem = NameProblem(name)) {
    ShowMessage(problem);
    return;
  }
  StoreQuery();
  m_name = name;
  EndDialog(IDOK);
}

// Null means that the name will do. The comparison ignores case, and m_siblings must not hold the
// folder's own present name, or OK would refuse to keep it.
const char* CTavrixFolderDialog::NameProblem(const std::string& name) const {
  if (name.find('\\') != std::string::npos) return R"(Folder name caonnot contain the '\' character)";
  if (name.empty()) return "Folder name cannot be empty";
  const auto isSame = [&name](const std::string& sibling) { return CompareNoCase(sibling, name) == 0; };
  return std::ranges::any_of(m_siblings, isSame) ? "Folder with this name already exists" : nullptr;
}

void CTavrixFolderDialog::StoreQuery() {
  m_query.listKind = ChoiceOf(IDC_TAVRIX_LIST_KIND);
  m_query.searchFor = ChoiceOf(IDC_TAVRIX_SEARCH_FOR);
  m_query.startAt = ChoiceOf(IDC_TAVRIX_START_AT);
  m_query.maximum = LeadingInteger(GetItemText(IDC_TAVRIX_MAXIMUM));
  m_query.startId = LeadingInteger(GetItemText(IDC_TAVRIX_START_ID));
  // The old conditions go first, so that the query ends up with just the rows of the list box.
  m_query.ClearConditions();
  for (const std::string& text : m_conditions) m_query.AddCondition(text);
  m_query.conditionCount = static_cast<int32_t>(m_conditions.size());
}

LRESULT CTavrixFolderDialog::SendToItem(int id, UINT message, WPARAM wParam, const void* data) const {
  return SendMessage(Item(id), message, wParam, PackParameter(data));
}

int CTavrixFolderDialog::SelectedRow() const {
  return static_cast<int>(SendToItem(IDC_TAVRIX_CONDITIONS, LB_GETCURSEL));
}
