#pragma once

#include <chrono>
#include <memory>
#include <variant>

#include "framework/socket.h"
#include "media/util/stopwatch.h"
#include "stores/tavrix/commands.h"
#include "stores/tavrix/jpg_cache.h"
#include "stores/tavrix/replies.h"

// The still-server client. It runs one request at a time, each on a connection of its own, and sends the results to
// the window that was named with the request. What wParam points to is lent until the message returns.
//
//   WM_TAVRIX_LIST_DONE        Records() has the names
//   WM_TAVRIX_RECORD           const CTavrixFileInfo*
//   WM_TAVRIX_THUMBNAIL        UniqueBitmap*, which may be moved from; the record's index
//   WM_TAVRIX_PROGRESS         bytes received; bytes expected (not for thumbnails)
//   WM_TAVRIX_IMAGE            imagekit::Image* of 32 bits, which may be changed
//   WM_TAVRIX_NO_IMAGE         the still cannot be asked for, or what came is no picture
//   WM_TAVRIX_UPDATE_HEADER    const char*, the still's name
//   WM_TAVRIX_UPDATE_IMAGE     the same
//   WM_TAVRIX_UPDATE_DONE
//   WM_TAVRIX_RESOLUTION(_TN)  width; height
//   WM_TAVRIX_FELL_SILENT      a listing or a resolution query has heard nothing for the silence limit, and has ended
//
// A handler may disconnect or begin another request: nothing more of the former one follows. A request answers whether
// it is under way. A connection that fails later is not reported.
class CTavrixSocket : private CAsyncSocket {
 public:
  static constexpr uint16_t kPort = 5680;
  static constexpr size_t kBlockSize = 8192;
  static constexpr std::chrono::seconds kSilenceLimit{30};

  CTavrixSocket();
  ~CTavrixSocket() override;

  // For the requests that follow.
  void SetSilenceLimit(std::chrono::milliseconds limit);

  // The names, then each record and its thumbnail in turn.
  bool ListStills(const CTavrixQuery& query, HWND window);
  const CTavrixFileArray& Records() const { return m_records; }

  bool QueryResolution(const std::string& server, bool ofThumbnails, HWND window);
  bool RequestImage(const std::string& name, const std::string& server, HWND window);
  // The server knows the picture's size: it is the resolution.
  bool UpdateStill(const std::string& server, const RecordTexts& texts, Bytes pixels, HWND window);
  // A record can only be written together with its picture, so this fetches the still and sends it back.
  bool UpdateStillInfo(const std::string& server, const RecordTexts& texts, HWND window, const std::string& name);
  // Starts a RequestImage or UpdateStillInfo anew whose picture has not all come. Does nothing at any other time.
  void RetryImageRequest();
  void Disconnect();

 private:
  struct Fetch {
    std::string name;
    std::string server;
    std::optional<std::string> uploadHeader;  // for a record edit
  };
  struct Upload {
    enum class Step { kHeader, kPixels, kConfirmation };

    std::string name;
    std::string header;
    Bytes pixels;
    Step next = Step::kHeader;
  };
  using Reply = std::variant<NoReply, ListReply, RecordReply, ImageReply, ResolutionReply, UploadReply>;
  class SilenceWatch;

  void OnConnect(int error) override;
  void OnReceive() override;
  void OnClose(int) override {}

  void Begin(HWND window);
  bool ConnectToServer(const std::string& server, std::string command, Reply awaited);
  void SendCommand(const std::string& command, Reply awaited);
  bool StartFetch(Fetch fetch, HWND window);
  void Abandon();
  // For a listing or a resolution query, from the time that the server can first be heard.
  void WatchSilence();
  void EndWatch();
  void OnSilence();

  // False when the request has ended meanwhile, or the window is gone.
  template <class W = WPARAM, class L = LPARAM>
  bool Notify(UINT message, W wParam = {}, L lParam = {});
  template <class Kind>
  Kind TakeReply();

  void Parse(NoReply& reply, ByteReader& packet);
  void Parse(ListReply& reply, ByteReader& packet);
  void Parse(RecordReply& reply, ByteReader& packet);
  void Parse(ImageReply& reply, ByteReader& packet);
  void Parse(ResolutionReply& reply, ByteReader& packet);
  void Parse(UploadReply& reply, ByteReader& packet);

  void QueryNextRecord();
  void KeepRecord(const CTavrixFileInfo& record);
  void ShowCachedThumbnail(UniqueBitmap bitmap);
  void RequestThumbnail();
  void FinishThumbnail(const imagekit::Image& image);
  void FinishFetch(imagekit::Image image);
  bool TakeUploadStep();

  HWND m_window = nullptr;
  unsigned m_requestNumber = 0;
  std::unique_ptr<SilenceWatch> m_silenceWatch;
  bool m_watchesSilence = false;
  std::string m_command;
  Reply m_reply;

  CTavrixFileArray m_records;
  size_t m_recordIndex = 0;
  size_t m_recordBytes = 0;
  std::string m_kindWord;
  CJPGCache m_cache;
  CStopwatch m_stopwatch;

  UINT m_resolutionMessage = 0;
  std::optional<Fetch> m_fetch;
  Upload m_upload;
};
