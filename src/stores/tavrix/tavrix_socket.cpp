/*
 * Runs each request as a chain of socket events. A request method ends the former request, sets
 * the reader of the awaited reply and connects; OnConnect sends the command, and OnReceive hands
 * each block to the Parse for the reader that m_reply holds. Once a reply is complete, Parse takes
 * it out, tells the window and may send the next command, so a listing goes from the names to a
 * record, its thumbnail and the next record. The window's handler runs inside these steps and may
 * end the request, so a step that goes on after a notice first checks Notify's answer.
 */
#include "stores/tavrix/tavrix_socket.h"

#include "framework/path.h"
#include "framework/text.h"
#include "framework/watchdog.h"
#include "imagekit/color.h"
#include "imagekit/resize.h"
#include "media/imaging/thumbnail_bitmap.h"
#include "resources/messages.h"
#include "resources/names.h"

namespace {

// Bounds the values of all records in one listing together. With 64 KB for a reply and 65535
// records, the limits of the readers alone would allow nearly 4 GB.
constexpr size_t kMostRecordBytes = 32 << 20;
constexpr uint8_t kImageTaken[] = {0};

// The server's name becomes part of a path, so one that is not a plain file name gets no folder.
std::string CacheFolderOf(const std::string& server) {
  return IsPlainFileName(server) ? Format(fixed_path::kTavrixCache, server.c_str()) : std::string();
}

}  // namespace

// A hidden window for the timer that notices a server's silence. The watchdog wants a window, and the one that the
// results go to is the caller's.
class CTavrixSocket::SilenceWatch : public CWnd {
 public:
  SilenceWatch(CTavrixSocket& client, std::chrono::milliseconds limit)
      : m_watchdog(*this, 1, static_cast<UINT>(limit.count()), [&client] { client.OnSilence(); }) {
    Create(HWND_MESSAGE, {.style = 0});
  }

  void Feed() { m_watchdog.Feed(); }
  void Stop() { m_watchdog.Stop(); }

 private:
  CWatchdog m_watchdog;
};

// SendMessage returns only after the handler has run. If that handler disconnected or began
// another request, Disconnect has raised m_requestNumber and the comparison fails; the branch for
// a lost window fails it in the same way.
template <class W, class L>
bool CTavrixSocket::Notify(UINT message, W wParam, L lParam) {
  const unsigned request = m_requestNumber;
  if (IsWindow(m_window))
    SendMessage(m_window, message, PackParameter(wParam), PackParameter(lParam));
  else
    Disconnect();
  return request == m_requestNumber;
}

// Leaves the client idle, and the reply out of reach of what a handler does next.
template <class Kind>
Kind CTavrixSocket::TakeReply() {
  // The reply parameter of the calling Parse refers into m_reply, so it must not be used after
  // this.
  return std::get<Kind>(std::exchange(m_reply, NoReply()));
}

CTavrixSocket::CTavrixSocket() : m_silenceWatch(std::make_unique<SilenceWatch>(*this, kSilenceLimit)) {
  m_stopwatch.Start(true);
}

// Defined here because deleting the SilenceWatch needs its complete type, which the header lacks.
CTavrixSocket::~CTavrixSocket() = default;

void CTavrixSocket::SetSilenceLimit(std::chrono::milliseconds limit) {
  Disconnect();
  m_silenceWatch = std::make_unique<SilenceWatch>(*this, limit);
}

// The former request ends even if the query gives no listing and the answer is false; m_records
// then keeps its old contents.
bool CTavrixSocket::ListStills(const CTavrixQuery& query, HWND window) {
  Begin(window);
  const std::optional<Listing> listing = ListingFor(query);
  if (!listing) return false;
  m_records.clear();
  m_recordIndex = m_recordBytes = 0;
  m_kindWord = listing->kindWord;
  m_cache.SetFolder(CacheFolderOf(query.GetServer()));
  WatchSilence();
  return ConnectToServer(query.GetServer(), listing->command, ListReply());
}

bool CTavrixSocket::QueryResolution(const std::string& server, bool ofThumbnails, HWND window) {
  Begin(window);
  m_resolutionMessage = ofThumbnails ? WM_TAVRIX_RESOLUTION_TN : WM_TAVRIX_RESOLUTION;
  WatchSilence();
  return ConnectToServer(server, ResolutionCommand(ofThumbnails), ResolutionReply());
}

bool CTavrixSocket::RequestImage(const std::string& name, const std::string& server, HWND window) {
  return StartFetch({name, server}, window);
}

bool CTavrixSocket::UpdateStill(const std::string& server, const RecordTexts& texts, Bytes pixels, HWND window) {
  Begin(window);
  const std::optional<std::string> header = UploadHeader(texts);
  if (!header || pixels.empty()) return false;
  m_upload = {texts.id, *header, std::move(pixels)};
  return ConnectToServer(server, kUploadCommand, UploadReply());
}

bool CTavrixSocket::UpdateStillInfo(const std::string& server, const RecordTexts& texts, HWND window,
                                    const std::string& name) {
  // Made before StartFetch, so texts that give no header leave a request in progress alone.
  const std::optional<std::string> header = UploadHeader(texts);
  return header && StartFetch({name, server, header}, window);
}

void CTavrixSocket::RetryImageRequest() {
  // StartFetch takes its Fetch by value, and the copy outlives the reset of m_fetch in Begin.
  if (m_fetch) StartFetch(*m_fetch, m_window);
}

// Raising the number makes a Notify that is still waiting for its handler answer false. m_window
// and m_records stay: Abandon and OnSilence still have a message to send after this.
void CTavrixSocket::Disconnect() {
  Close();
  EndWatch();
  ++m_requestNumber;
  m_reply = NoReply();
  m_fetch.reset();
  m_upload = {};
  m_stopwatch.KeepLogOpen(false);
}

void CTavrixSocket::Begin(HWND window) {
  Disconnect();
  m_window = window;
}

bool CTavrixSocket::ConnectToServer(const std::string& server, std::string command, Reply awaited) {
  m_command = std::move(command);
  m_reply = std::move(awaited);
  return Connect(server, kPort);
}

void CTavrixSocket::SendCommand(const std::string& command, Reply awaited) {
  m_reply = std::move(awaited);
  Send(AsBytes(command));
}

bool CTavrixSocket::StartFetch(Fetch fetch, HWND window) {
  Begin(window);
  // Must follow Begin, which clears m_fetch, and precede Abandon, which reports a missing image
  // only if m_fetch is set.
  m_fetch = std::move(fetch);
  const std::optional<std::string> command = ImageCommand(m_fetch->name);
  if (!command) Abandon();
  return command && ConnectToServer(m_fetch->server, *command, ImageReply());
}

void CTavrixSocket::Abandon() {
  const bool wasFetching = m_fetch.has_value();
  Disconnect();
  if (wasFetching) Notify(WM_TAVRIX_NO_IMAGE);
}

// A connection that could not be made is not reported, so the watch begins once it has been.
void CTavrixSocket::WatchSilence() { m_watchesSilence = true; }

void CTavrixSocket::EndWatch() {
  m_silenceWatch->Stop();
  m_watchesSilence = false;
}

void CTavrixSocket::OnSilence() {
  // Comes before the message, or it would end a request that the handler begins.
  Disconnect();
  Notify(WM_TAVRIX_FELL_SILENT);
}

void CTavrixSocket::OnConnect(int error) {
  if (error != 0) return;
  if (m_watchesSilence) m_silenceWatch->Feed();
  Send(AsBytes(m_command));
}

void CTavrixSocket::OnReceive() {
  uint8_t block[kBlockSize];
  ByteReader packet(Receive(block));
  if (packet.Remaining() == 0) return;
  // Comes before parsing, which may end the watch; feeding it afterwards would start it again.
  if (m_watchesSilence) m_silenceWatch->Feed();
  try {
    std::visit([&](auto& reply) { Parse(reply, packet); }, m_reply);
  } catch (const std::exception&) {
    // A bad reply, or one that there is no memory for: what follows it cannot be understood either.
    Abandon();
  }
}

void CTavrixSocket::Parse(NoReply& reply, ByteReader& packet) { reply.Feed(packet); }

void CTavrixSocket::Parse(ResolutionReply& reply, ByteReader& packet) {
  if (!reply.Feed(packet)) return;
  const imagekit::Size size = TakeReply<ResolutionReply>().Size();
  // Stopped before the window hears, since the handler may begin a request with a watch of its
  // own.
  EndWatch();
  Notify(m_resolutionMessage, size.width, size.height);
}

void CTavrixSocket::Parse(ListReply& reply, ByteReader& packet) {
  if (!reply.Feed(packet)) return;
  m_records = TakeReply<ListReply>().Records();
  if (Notify(WM_TAVRIX_LIST_DONE)) QueryNextRecord();
}

// Asks for the record at m_recordIndex, or ends the listing when none is left, as happens at once
// with an empty list.
void CTavrixSocket::QueryNextRecord() {
  const bool goesOn = m_recordIndex < m_records.size();
  m_stopwatch.KeepLogOpen(goesOn);
  if (!goesOn) return EndWatch();
  const CTavrixFileInfo& listed = m_records[m_recordIndex];
  SendCommand(RecordCommand(listed.id, m_kindWord), RecordReply(listed));
}

void CTavrixSocket::Parse(RecordReply& reply, ByteReader& packet) {
  if (!reply.Feed(packet)) return;
  const RecordReply complete = TakeReply<RecordReply>();
  const CTavrixFileInfo& record = complete.Record();
  KeepRecord(record);
  // The window is lent the record in the local reply, not the one in m_records, which a handler
  // that starts another listing would clear.
  if (!Notify(WM_TAVRIX_RECORD, &record)) return;
  UniqueBitmap cached = m_cache.Load(record.time, record.name);
  cached ? ShowCachedThumbnail(std::move(cached)) : RequestThumbnail();
}

void CTavrixSocket::KeepRecord(const CTavrixFileInfo& record) {
  for (const std::string& value : record.values) m_recordBytes += value.size();
  // The exception ends the listing by way of OnReceive and Abandon, with no message, as no fetch
  // is set.
  if (m_recordBytes > kMostRecordBytes) throw BadReply();
  m_records[m_recordIndex] = record;
}

void CTavrixSocket::ShowCachedThumbnail(UniqueBitmap bitmap) {
  m_stopwatch.Lap("Got from cache", true);
  // The index is raised before the handler runs. A handler that begins another listing sets it to
  // 0, and raising it later would skip that listing's first record.
  if (Notify(WM_TAVRIX_THUMBNAIL, &bitmap, m_recordIndex++)) QueryNextRecord();
  m_stopwatch.Lap("Updated view", true);
}

void CTavrixSocket::RequestThumbnail() {
  SendCommand(ThumbnailCommand(m_records[m_recordIndex].id), ImageReply());
  m_stopwatch.Lap("Got from tavrix", true);
}

void CTavrixSocket::Parse(ImageReply& reply, ByteReader& packet) {
  const bool complete = reply.Feed(packet);
  // If the handler ended the request, reply refers to a reader that m_reply has dropped, so
  // nothing below may run.
  if (m_fetch && reply.Received() > 0 && !Notify(WM_TAVRIX_PROGRESS, reply.Received(), reply.Expected())) return;
  if (!complete) return;
  imagekit::Image image = TakeReply<ImageReply>().TakeImage();
  // Goes out for an empty picture too, and ahead of the next command that either branch may send.
  Send(kImageTaken);
  m_fetch ? FinishFetch(std::move(image)) : FinishThumbnail(image);
}

// A record without a picture does not hold up the others.
void CTavrixSocket::FinishThumbnail(const imagekit::Image& image) {
  const size_t index = m_recordIndex++;
  if (image.IsEmpty()) return QueryNextRecord();
  imagekit::Image picture = imagekit::ToRGB(imagekit::ResizeBicubic(image, kThumbnailSize));
  // Stored before the swap, so the cache gets red first and the bitmap blue first.
  m_cache.Store(picture, m_records[index].time, m_records[index].name);
  imagekit::SwapRedBlue24(picture.Pixels());
  UniqueBitmap bitmap = CreateThumbnailBitmap(picture.Pixels());
  if (!bitmap || Notify(WM_TAVRIX_THUMBNAIL, &bitmap, index)) QueryNextRecord();
}

void CTavrixSocket::FinishFetch(imagekit::Image image) {
  if (image.IsEmpty()) return Abandon();
  // With m_fetch emptied, RetryImageRequest does nothing from here on, and the local copy outlasts
  // whatever the handler does.
  const Fetch fetch = *std::exchange(m_fetch, std::nullopt);
  if (fetch.uploadHeader) {
    m_upload = {fetch.name, *fetch.uploadHeader, std::move(image).TakePixels()};
    SendCommand(kUploadCommand, UploadReply());
  } else {
    Notify(WM_TAVRIX_IMAGE, &image);
  }
}

void CTavrixSocket::Parse(UploadReply& reply, ByteReader& packet) {
  while (reply.Feed(packet) && TakeUploadStep()) continue;
}

// False when the upload is over, one way or the other.
bool CTavrixSocket::TakeUploadStep() {
  // A copy, because a handler that disconnects clears m_upload while the window still holds the
  // pointer.
  const std::string name = m_upload.name;
  switch (m_upload.next) {
    case Upload::Step::kHeader:
      // Set before the notice: afterwards m_upload may belong to a new upload, which has to start
      // at its header.
      m_upload.next = Upload::Step::kPixels;
      return Notify(WM_TAVRIX_UPDATE_HEADER, name.c_str()) && Send(AsBytes(m_upload.header));
    case Upload::Step::kPixels:
      m_upload.next = Upload::Step::kConfirmation;
      return Notify(WM_TAVRIX_UPDATE_IMAGE, name.c_str()) && Send(std::exchange(m_upload.pixels, {}));
    case Upload::Step::kConfirmation: break;
  }
  m_reply = NoReply();
  Notify(WM_TAVRIX_UPDATE_DONE);
  return false;
}
