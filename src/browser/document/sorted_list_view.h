// What the three right-hand lists have in common: columns, a header that sorts, the shell's icons, and rows that are
// records. The control holds no texts; it asks for those that it shows.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "browser/document/browser_document.h"
#include "browser/document/list_view_header.h"

class CSortedListView : public CListView {
 public:
  bool CreateList(const CWnd& parent, bool visible);
  void OnInitialUpdate() override;

 protected:
  struct Row {
    virtual ~Row() = default;
    int position = 0;
  };
  using RowPointer = std::unique_ptr<Row>;

  // The columns are static data.
  CSortedListView(CQuorvaneDoc& document, std::span<const ListColumn> columns);

  // A double-click on the row.
  virtual void OpenRow(int row) = 0;
  virtual void ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) = 0;
  virtual void OnSorted() {}

  CQuorvaneDoc& Document() const { return m_document; }
  IBrowserFrame& Frame() const { return m_document.Frame(); }
  // Has the tree open the child folder of that name.
  void OpenChildFolder(const std::string& name);
  // Starts editing the label of the first selected row.
  void OnRename();

  SortKey Key() const { return m_header.Key(); }
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // The row whose first column has that text, case ignored, or -1.
  int FindRow(const std::string& name) const;
  void RemoveRow(int row);
  void RemoveAllRows();
  // For a row whose record has changed; gives its new number. It keeps its selection, and its place among its equals.
  int MoveIntoOrder(int row);

  // For CRecordListView.
  virtual std::string RowText(const Row& row, int column) const = 0;
  virtual int RowIcon(const Row& row) const = 0;
  virtual bool RowPrecedes(const Row& a, const Row& b) const = 0;
  const Row& RowAt(int row) const { return *m_rows.at(row); }
  void SetRows(std::vector<RowPointer> rows);
  int InsertRow(RowPointer row, int position);
  int SortedPositionFor(const Row& row) const;
  void ReplaceRow(int position, RowPointer row);

 private:
  void MergeSort(std::span<RowPointer> rows) const;
  bool AreOutOfOrder(int first, int second) const;
  RowPointer TakeRow(int row);
  void Renumber(int from);
  void AddToControl(const Row& row);
  void Forget(const Row& row);

  void OnGetDisplayInfo(NMLVDISPINFO& request);
  void OnColumnClick(const NMLISTVIEW& click);
  // Asks the control to spare us a notification for each row.
  BOOL OnDeleteAllItems() const { return TRUE; }
  void OnLButtonDblClk(POINT point);
  void OnRButtonDown(POINT point);
  void OnShowListMenu(const POINT& screenPoint) { ShowContextMenu(screenPoint, true); }

  CQuorvaneDoc& m_document;
  const std::span<const ListColumn> m_columns;
  CListViewHeader m_header;
  std::vector<RowPointer> m_rows;
  std::unordered_multimap<std::string, const Row*> m_rowsByName;
};

// Row numbers and references to records hold only until the next message is handled, which may change the rows.
template <class Record>
class CRecordListView : public CSortedListView {
 protected:
  using CSortedListView::CSortedListView;

  virtual std::string CellText(const Record& record, int column) const = 0;
  virtual int IconOf(const Record& record) const = 0;
  // Below zero when `a` goes first. It need not be consistent about records that it finds equal.
  virtual int CompareItems(const Record& a, const Record& b, SortKey key) const = 0;

  const Record& RecordAt(int row) const { return Unwrap(RowAt(row)); }
  // Copies, in list order.
  std::vector<Record> SelectedRecords() const {
    std::vector<Record> records;
    for (const int row : SelectedItems()) records.push_back(RecordAt(row));
    return records;
  }

  // Replaces all rows, and sorts once.
  void SetRecords(std::vector<Record> records) {
    std::vector<RowPointer> rows;
    for (Record& record : records) rows.push_back(Wrap(std::move(record)));
    SetRows(std::move(rows));
  }
  // These two give the new row's number, and leave the other rows in their order.
  int AppendRecord(Record record) { return InsertRow(Wrap(std::move(record)), RowCount()); }
  int InsertSorted(Record record) {
    RowPointer row = Wrap(std::move(record));
    const int position = SortedPositionFor(*row);
    return InsertRow(std::move(row), position);
  }
  // The row keeps its place and its selection.
  void ReplaceRecord(int row, Record record) { ReplaceRow(row, Wrap(std::move(record))); }

 private:
  struct RecordRow : Row {
    explicit RecordRow(Record value) : record(std::move(value)) {}
    Record record;
  };

  static RowPointer Wrap(Record record) { return std::make_unique<RecordRow>(std::move(record)); }
  static const Record& Unwrap(const Row& row) { return static_cast<const RecordRow&>(row).record; }

  std::string RowText(const Row& row, int column) const final { return CellText(Unwrap(row), column); }
  int RowIcon(const Row& row) const final { return IconOf(Unwrap(row)); }
  bool RowPrecedes(const Row& a, const Row& b) const final { return CompareItems(Unwrap(a), Unwrap(b), Key()) < 0; }
};
