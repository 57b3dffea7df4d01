// Fetching, editing and sending stills. There is one transfer at a time: a new one ends the one before.
#include <ctime>

#include "browser/remote/tavrix_pictures.h"
#include "browser/remote/tavrix_record_dialog.h"
#include "browser/remote/tavrix_view.h"
#include "framework/text.h"
#include "resources/names.h"

namespace {}  // namespace

std::optional<TavrixRow> CQuorvaneTavrixView::SelectedStill() const {
  const std::optional<TavrixRow> row = SelectedRow();
  return row && !row->isFolder ? row : std::nullopt;
}

void CQuorvaneTavrixView::OnSaveToFile() {
  const std::optional<TavrixRow> still = SelectedStill();
  if (!still) return;
  const std::string server = m_query.server;
  CSaveAsDialog dialog;
  const std::optional<std::string> path = dialog.DoModal(Handle());
  if (path && Handle()) Fetch(server, {still->texts.id, std::nullopt, *path, dialog.ChosenType().extension});
}

void CQuorvaneTavrixView::Import(ImportKind kind) {
  if (const auto still = SelectedStill()) Fetch(m_query.server, {still->texts.id, kind, fixed_path::kTavrixImport});
}

void CQuorvaneTavrixView::Fetch(const std::string& server, ImageAction action) {
  CancelTransfer();
  m_imageAction = std::move(action);
  m_progressWindow.Open(*this);
  m_transferClient.RequestImage(m_imageAction.name, server, Handle());
}

void CQuorvaneTavrixView::OnEditRecord() {
  const std::optional<TavrixRow> still = SelectedStill();
  if (!still) return;
  const std::string server = m_query.server;
  RecordTexts texts = still->texts;
  if (CTavrixRecordDialog(*this, texts, still->time).DoModal() != IDOK || !Handle()) return;
  CancelTransfer();
  m_transferClient.UpdateStillInfo(server, texts, Handle(), still->texts.id);
}

void CQuorvaneTavrixView::OnSaveCanvas() {
  const std::string server = m_lastServer;
  if (server.empty() || !IsStillSize(m_resolution)) {
    ShowMessage("Cannot save the canvas, the Tavrix has not reported its resolution", MB_ICONEXCLAMATION);
    return;
  }
  imagekit::Image still = CaptureCanvas(Document().Host(), m_resolution);
  if (still.IsEmpty() || !Handle()) return;
  RecordTexts texts;
  if (CTavrixRecordDialog(*this, texts, std::time(nullptr)).DoModal() != IDOK || !Handle()) return;
  CancelTransfer();
  m_transferClient.UpdateStill(server, texts, std::move(still).TakePixels(), Handle());
}

void CQuorvaneTavrixView::CancelTransfer() {
  m_watchdog.Stop();
  m_transferClient.Disconnect();
  m_progressWindow.DestroyWindow();
  m_sendingNotice.DestroyWindow();
}

void CQuorvaneTavrixView::OnTransferProgress(size_t received, size_t expected) {
  if (received == expected) {
    m_watchdog.Stop();
    return m_progressWindow.DestroyWindow();
  }
  m_watchdog.Feed();
  m_progressWindow.Open(*this);
  m_progressWindow.SetProgress(received, expected);
}

void CQuorvaneTavrixView::OnImageReceived(imagekit::Image& still) {
  const ImageAction action = m_imageAction;
  InvertAlpha(still);
  if (!WriteStillFile(still, action.path, action.chosenExtension))
    ShowMessage(Format("Could not write %s", action.path.c_str()), MB_ICONEXCLAMATION);
  else if (action.importKind)
    ImportStillFile(Document().Host(), action.path, *action.importKind, action.name);
}

void CQuorvaneTavrixView::OnNoImage() {
  CancelTransfer();
  ShowMessage("Could not get the still from the Tavrix", MB_ICONEXCLAMATION);
}

void CQuorvaneTavrixView::OnUploadNotice(const char* name) {
  m_sendingNotice.Open(*this);
  m_sendingNotice.SetName(name);
}
