// Remote messages and pictures on their way into the host, and the canvas on its way out.
#include <algorithm>

#include "browser/dialogs/save_canvas_dialog.h"
#include "browser/dialogs/show_fonts.h"
#include "browser/remote/orrelan_picture.h"
#include "browser/remote/orrelan_view.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/imaging/orrelan_files.h"
#include "resources/names.h"

namespace {

std::string FailureGetting(const std::string& path) { return "Failure getting " + path; }

// Asks for a single name, so the answer's first block is the one wanted.
std::optional<OrrelanHeader> GetFileHeader(const OrrelanFolder& folder, const std::string& name) {
  const auto blocks = folder.BrowsingSession().GetDescriptions(folder.Path(), {name});
  if (!blocks) return std::nullopt;
  MemorySource source(blocks->front());
  return ReadOrrelanHeader(source);
}

// Nothing for a file that is no message.
std::optional<OrrelanFontIndices> GetFontTable(const OrrelanFolder& folder, const std::string& name) {
  // GetFileToTemp is relied on to leave the file's bytes at kOrrelanMessageStart, where the font
  // table is then read.
  if (!folder.Session().GetFileToTemp(folder.PathOf(name))) return std::nullopt;
  return ReadOrrelanFontIndices(fixed_path::kOrrelanMessageStart);
}

}  // namespace

void CQuorvaneOrrelanView::OpenRow(int row) {
  const Place place = m_place;
  // Copied, since the exchanges below may replace the rows while this record is still in use.
  const CZovFTPFileInfo record = RecordAt(row);
  if (record.isFolder) {
    UpdateTree(place, {.added = {record.name}});  // it may be younger than the tree's listing
    return OpenChildFolder(record.name);
  }
  // A number of -1 means that the type is not known yet. FindTypeNumber keeps a message or picture
  // type in the row, so the next opening need not ask for it.
  const int type = record.number == -1 ? FindTypeNumber(place, record.name) : record.number;
  if (type == kOrrelanMessageType) OpenMessage(*place, record);
  if (type == kOrrelanImageType) OpenPicture(*place, record);
}

int CQuorvaneOrrelanView::FindTypeNumber(const Place& place, const std::string& name) {
  const uint16_t type = GetFileHeader(*place, name).value_or(OrrelanHeader()).type;
  // Other types leave the row unchanged and open nothing.
  if (type != kOrrelanMessageType && type != kOrrelanImageType) return -1;
  ChangeRecord(place, name, [type](CZovFTPFileInfo& record) { record.number = type; });
  return type;
}

// The message is fetched once, into the cache, and that copy gives its font table as well.
void CQuorvaneOrrelanView::OpenMessage(const OrrelanFolder& folder, const CZovFTPFileInfo& record) {
  const std::string path = folder.PathOf(record.name);
  const auto cache = folder.GetLocalCacheFolder(), fontCache = folder.GetLocalMachineFolder();
  CZovFTPSession session = folder.Session();
  // Both cache folders are made before the transfer, and failing to make either is reported like a
  // failed transfer.
  if (!cache || !fontCache || !session.GetFileToFolder(path, *cache, record.size)) {
    ReportFailure(session, FailureGetting(path));
    return;
  }
  const std::string message = *cache + record.name;
  const std::optional<OrrelanFontIndices> fonts = ReadOrrelanFontIndices(message);
  // The host comes last, as it is given local paths for both the message and its fonts.
  if (fonts && FetchFonts(folder, *fonts, *fontCache)) Document().Host().ReadOrrelan(message, *fontCache);
}

bool CQuorvaneOrrelanView::FetchFonts(const OrrelanFolder& folder, const OrrelanFontIndices& fonts,
                                      const std::string& localFolder) {
  // Stops at the first font that fails, so the operator sees one message at most. Font 7 is the
  // file .0007; kNoOrrelanFont entries and fonts already in the cache need no exchange.
  return std::ranges::all_of(fonts, [&](int font) {
    const std::string name = Format(".%04d", font);
    return font == kNoOrrelanFont || PathExists(localFolder + name) ||
           FetchFont(folder.Session(), folder.GetMachineFolder() + name, localFolder);
  });
}

// Only a font that cannot be found stops the message; the host shows one whose font did not arrive as it shows any
// message with a missing font.
bool CQuorvaneOrrelanView::FetchFont(CZovFTPSession session, const std::string& path, const std::string& localFolder) {
  const FtpFileLookup font = session.GetFileInfo(path);
  // A lookup that failed and a lookup that did not find the font are told apart, since they bring
  // different messages.
  if (!font.listed) return ReportFailure(session, FailureGetting(path));
  if (!font.file) return ReportFailure(session, path + " not found");
  session.GetFileToFolder(path, localFolder, font.file->size);
  return true;
}

void CQuorvaneOrrelanView::OpenPicture(const OrrelanFolder& folder, const CZovFTPFileInfo& record) {
  // Unlike a message, the picture does not go into the cache: it stays in a temporary file while
  // ImportOrrelanPicture converts it.
  const TemporaryFile picture(fixed_path::kOrrelanPicture);
  if (folder.Session().GetFile(folder.PathOf(record.name), picture.Path(), record.size))
    ImportOrrelanPicture(Document().Host(), picture.Path(), record.name);
}

void CQuorvaneOrrelanView::OnShowFonts() {
  const Place place = m_place;
  const std::optional<CZovFTPFileInfo> record = FirstSelectedRecord();
  const auto fonts = record && !record->isFolder ? GetFontTable(*place, record->name) : std::nullopt;
  if (!fonts) return;
  // Set only once the font table has been read, and held while the dialog is open.
  const ScopedValue hold(g_holdRightPane, true);
  CShowFonts(*this, *fonts, place->GetLocalMachineFolder().value_or("")).DoModal();
}

void CQuorvaneOrrelanView::OnSaveCanvas() {
  // Taken before the dialog opens, so the upload goes to the folder where the command began, even
  // if another is shown meanwhile.
  const Place place = m_place;
  CSaveCanvasDialog dialog(*this, Document(), Document().LastOpenFolder());
  dialog.UseModuleFolder();
  if (place->IsOnGraphicsMachine()) dialog.AllowOrrelanOnly();
  if (const auto record = FirstSelectedRecord()) dialog.SetTarget(record->name);
  if (dialog.DoModal() != IDOK) return;

  const std::string& saved = dialog.GetFileName();
  CZovFTPSession session = place->Session();
  const bool uploaded = session.PutFileToFolder(saved, place->Path());
  // The local file is only a stop on the way to the server, so it goes whether or not the upload
  // succeeded.
  DeleteFile(saved.c_str());
  // RefreshFolder does nothing if the tree has moved on during the upload.
  if (uploaded) return RefreshFolder(place);
  ReportFailure(session, "Failure putting " + place->PathOf(GetFileNameExt(saved)));
}
