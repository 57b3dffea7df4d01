/*
 * Loads the tag of a message into the controls and writes it back on OK. How the tag was read
 * decides between two modes: editing, or a disabled form whose OK merely closes. The frame number
 * can be typed or fetched from the host's active canvas, and has to pass as an integer before
 * anything is written.
 */
#include "browser/dialogs/message_info_dialog.h"

#include <utility>

#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "resources/resource.h"

CMessageInfoDialog::CMessageInfoDialog(const CWnd& parent, std::string path, const CTamsoApplication& host)
    : CDialog(IDD_MESSAGE_INFO, parent), m_path(std::move(path)), m_host(host) {
  BindCommand(IDC_SET_FROM_TIMELINE, &CMessageInfoDialog::OnSetFromTimeline);
}

void CMessageInfoDialog::OnInitDialog() {
  const MessageInfo info = ReadMessageInfoTag(m_path).value_or(MessageInfo());
  SetItemText(IDC_DESCRIPTION, info.description);
  SetItemText(IDC_INFO_KEY_WORDS, info.keyWords);
  SetItemText(IDC_SNAP_FRAME, std::to_string(info.snapFrame));
  SetChecked(IDC_SNAP_ENABLED, info.snapEnabled);
  if (info.reading == MessageInfo::Reading::kKnown) return;
  // A tag that we could not read or understand would be lost to one with empty texts.
  m_readOnly = true;
  for (const int id : {IDC_DESCRIPTION, IDC_INFO_KEY_WORDS, IDC_SNAP_FRAME, IDC_SET_FROM_TIMELINE, IDC_SNAP_ENABLED})
    EnableItem(id, false);
  ShowMessage(info.reading == MessageInfo::Reading::kUnreadable
                  ? "Cannot access file"
                  : "Cannot change message information of an unknown version");
}

void CMessageInfoDialog::OnSetFromTimeline() {
  // Only the text changes here, and the tag keeps its old frame until OK. With no active canvas
  // the text stays as it is.
  if (const auto canvas = m_host.GetActiveCanvas()) SetItemText(IDC_SNAP_FRAME, std::to_string(canvas->GetFrame()));
}

// After a failure the dialog stays, so that what the operator has typed is not lost.
void CMessageInfoDialog::OnOK() {
  // Has to come before the write, which would replace the tag that the read-only mode protects.
  if (m_readOnly) return CDialog::OnOK();
  const std::optional<int> frame = ReadFrameNumber();
  // ReadFrameNumber has already told the operator and moved the focus.
  if (!frame) return;
  const MessageInfo info{.keyWords = GetItemText(IDC_INFO_KEY_WORDS),
                         .description = GetItemText(IDC_DESCRIPTION),
                         .snapFrame = *frame,
                         .snapEnabled = IsChecked(IDC_SNAP_ENABLED)};
  const CWaitCursor waiting;
  if (WriteMessageInfoTag(m_path, info)) return CDialog::OnOK();
  ShowMessage("Cannot write to " + m_path);
}

std::optional<int> CMessageInfoDialog::ReadFrameNumber() {
  const std::optional<int64_t> number = ParseInteger(Trim(GetItemText(IDC_SNAP_FRAME)));
  // A number such as 3000000000 parses in 64 bits but does not fit an int, so it is refused rather
  // than cut down.
  if (number && std::in_range<int>(*number)) return static_cast<int>(*number);
  ShowMessage("Please enter an integer.", MB_ICONEXCLAMATION);
  FocusItem(IDC_SNAP_FRAME);
  return std::nullopt;
}
