#include "browser/remote/tavrix_record_dialog.h"

#include "framework/file.h"
#include "framework/text.h"
#include "resources/resource.h"

namespace {

// Servers take no empty value.
std::string TrimmedOrBlank(const std::string& text) {
  const std::string trimmed = Trim(text);
  return trimmed.empty() ? " " : trimmed;
}

const char* ProblemOf(const RecordTexts& texts) {
  if (texts.id.empty()) return "ID cannot be left blank";
  if (!IsAllDigits(texts.id.substr(texts.id.starts_with('.') ? 1 : 0)))
    return "Invalid ID, must be all digits starting with a '.'";
  return UploadHeader(texts) ? nullptr : "Description and fields cannot contain tabs or other control characters";
}

}  // namespace

CTavrixRecordDialog::CTavrixRecordDialog(const CWnd& parent, RecordTexts& texts, int64_t time)
    : CDialog(IDD_TAVRIX_RECORD, parent), m_texts(texts), m_time(time) {}

void CTavrixRecordDialog::OnInitDialog() {
  SetItemText(IDC_RECORD_ID, m_texts.id);
  SetItemText(IDC_DESCRIPTION, m_texts.description);
  int id = IDC_RECORD_FIELD_1;
  for (const std::string& field : m_texts.fields) SetItemText(id++, field);
  SetItemText(IDC_RECORD_DATE, FormatLocalTime(m_time, "%m/%d/%Y"));
  SetItemText(IDC_RECORD_TIME, FormatLocalTime(m_time, "%H:%M:%S"));
}

void CTavrixRecordDialog::OnOK() {
  const RecordTexts texts = EnteredTexts();
  if (const char* const problem = ProblemOf(texts)) {
    ShowMessage(problem);
    return;
  }
  m_texts = texts;
  EndDialog(IDOK);
}

RecordTexts CTavrixRecordDialog::EnteredTexts() const {
  RecordTexts texts{Trim(GetItemText(IDC_RECORD_ID)), TrimmedOrBlank(GetItemText(IDC_DESCRIPTION))};
  int id = IDC_RECORD_FIELD_1;
  for (std::string& field : texts.fields) field = TrimmedOrBlank(GetItemText(id++));
  return texts;
}
