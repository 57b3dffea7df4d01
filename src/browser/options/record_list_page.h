#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "browser/options/options_page.h"
#include "framework/controls.h"
#include "resources/resource.h"

// A page with a list of records and the buttons Add, Edit and Delete. Every record goes in at the top, the loaded ones
// too, so each OK stores them in the opposite order.
template <class Record>
class CRecordListPage : public COptionsPage {
 public:
  // Whether a record was added, edited or deleted.
  bool IsChanged() const { return m_changed; }

 protected:
  struct Column {
    const char* title;
    int width;
    std::string Record::*field;
  };

  CRecordListPage(UINT resource, int listId, std::vector<Column> columns)
      : COptionsPage(resource), m_listId(listId), m_columns(std::move(columns)) {
    BindCommand(IDC_ADD, &CRecordListPage::OnAdd);
    BindCommand(IDC_EDIT, &CRecordListPage::OnEdit);
    BindCommand(IDC_DELETE, &CRecordListPage::OnDelete);
    BindNotify(listId, NM_DBLCLK, &CRecordListPage::OnDoubleClick);
    BindNotify(listId, LVN_ITEMCHANGED, &CRecordListPage::OnItemChanged);
  }

  // Shows the record's dialog; nothing when that is cancelled.
  virtual std::optional<Record> EditRecord(Record record, bool isNew) = 0;

  void FillList(const std::vector<Record>& records) {
    m_list.Attach(Item(m_listId));
    m_list.EnableFullRowSelect();
    for (const Column& column : m_columns) m_list.AppendColumn(column.title, column.width);
    for (const Record& record : records) InsertAtTop(record);
  }

  void EnableButtons() {
    for (const int id : {IDC_EDIT, IDC_DELETE}) EnableItem(id, m_list.FirstSelectedItem() >= 0);
  }

  // In the order of the rows.
  const std::vector<Record>& Records() const { return m_records; }
  bool HasRecordWith(std::string Record::*field, const std::string& text) const {
    return std::ranges::find(m_records, text, field) != m_records.end();
  }

 private:
  void OnItemChanged(const NMLISTVIEW& change) {
    if (change.uChanged & LVIF_STATE) EnableButtons();
  }

  void OnDoubleClick() {
    PostCall([this] { OnEdit(); });
  }

  void OnAdd() {
    const std::optional<Record> record = EditRecord({}, true);
    if (!record) return;
    InsertAtTop(*record);
    m_list.EnsureVisible(0);
    m_changed = true;
  }

  void OnEdit() {
    const int row = m_list.FirstSelectedItem();
    const std::optional<Record> record = row >= 0 ? EditRecord(m_records[row], false) : std::nullopt;
    if (!record) return;
    m_records[row] = *record;
    ShowRow(row);
    m_changed = true;
  }

  void OnDelete() {
    const int row = m_list.FirstSelectedItem();
    if (row < 0) return;
    m_records.erase(m_records.begin() + row);
    m_list.DeleteItem(row);
    m_changed = true;
    if (!m_records.empty()) m_list.SelectItem(std::min(row, m_list.GetItemCount() - 1));
    SendMessage(Parent(), WM_NEXTDLGCTL, PackParameter(m_list.Handle()), TRUE);
    EnableButtons();
  }

  void InsertAtTop(const Record& record) {
    m_records.insert(m_records.begin(), record);
    m_list.InsertItem(0, {""});
    ShowRow(0);
  }

  void ShowRow(int row) {
    for (int index = 0; const Column& column : m_columns)
      m_list.SetItemText(row, index++, m_records[row].*column.field);
  }

  const int m_listId;
  const std::vector<Column> m_columns;
  CListCtrl m_list;
  std::vector<Record> m_records;
  bool m_changed = false;
};
