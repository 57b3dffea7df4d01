#include "module/background_clip.h"

#include "framework/error.h"
#include "framework/file.h"
#include "framework/thread.h"
#include "media/clips/clip_names.h"
#include "media/clips/clip_player.h"

using imagekit::Image;
using imagekit::Size;

namespace {

struct GrabRequest {
  std::string path;
  bool withMatte = false;
  int frame = 0;
  Size size;
};

// What must stay as it is for an open file to be the one at its path.
struct SourceFile {
  std::string path;
  uint64_t size = 0;
  FILETIME modified{};

  bool operator==(const SourceFile& other) const {
    return path == other.path && size == other.size && CompareFileTime(&modified, &other.modified) == 0;
  }
};

std::optional<SourceFile> Identify(const std::string& path) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status || status->IsFolder()) return std::nullopt;
  return SourceFile{path, status->size, status->modified};
}

struct Sources {
  std::optional<SourceFile> clip;
  std::optional<SourceFile> matte;

  bool operator==(const Sources&) const = default;
};

Sources IdentifySources(const std::string& path, bool withMatte) {
  const std::optional<std::string> mattePath = withMatte ? GetMatteFileName(path, true) : std::nullopt;
  return {Identify(path), mattePath ? Identify(*mattePath) : std::nullopt};
}

// A clip and its matte, open for as long as their files stay the same. One thread makes, uses and destroys it.
class OpenClip {
 public:
  std::optional<Image> Grab(const GrabRequest& request, Bytes memory) {
    if (!Follow(request.path, request.withMatte)) return std::nullopt;
    m_clip->SetCurrentFrame(request.frame);
    GrabbedFrame grabbed{std::move(memory)};
    if (!m_clip->GrabFrame(grabbed, request.size.width, request.size.height, 4)) return std::nullopt;
    return Image(std::move(grabbed.pixels), request.size, 32);
  }

  void Close() {
    m_clip.reset();
    m_matte.reset();
  }

 private:
  bool Follow(const std::string& path, bool withMatte) {
    Sources sources = IdentifySources(path, withMatte);
    if (m_clip && sources == m_sources) return true;
    // The files before are closed first, since they may be the ones to open.
    Close();
    auto clip = std::make_unique<ClipPlayer>();
    if (!sources.clip || !clip->OpenFile(path)) return false;
    auto matte = std::make_unique<ClipPlayer>();
    if (sources.matte && matte->OpenFile(sources.matte->path)) clip->SetMatte(matte.get());
    m_sources = std::move(sources);
    m_matte = std::move(matte);
    m_clip = std::move(clip);
    return true;
  }

  Sources m_sources;
  // The clip refers to the matte, so it goes first.
  std::unique_ptr<ClipPlayer> m_matte;
  std::unique_ptr<ClipPlayer> m_clip;
};

}  // namespace

// One grab at a time crosses: the caller waits for the answer while holding its turn.
struct BackgroundClip::Exchange {
  CEvent asked{CEvent::Mode::kAutoReset};
  CEvent answered{CEvent::Mode::kAutoReset};
  CEvent released;
  GrabRequest request;
  std::optional<Image> answer;
  Bytes spare;
};

namespace {

void Serve(BackgroundClip::Exchange& exchange) {
  OpenClip clip;
  const HANDLE events[] = {exchange.released.Handle(), exchange.asked.Handle()};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    exchange.answer.reset();
    // The clip may be damaged in a way that its first frames did not show.
    if (!GuardQuietly([&] { exchange.answer = clip.Grab(exchange.request, std::move(exchange.spare)); })) clip.Close();
    exchange.answered.Set();
  }
}

}  // namespace

BackgroundClip::BackgroundClip() : m_exchange(std::make_shared<Exchange>()) {
  m_thread = StartThread([exchange = m_exchange] { Serve(*exchange); });
}

BackgroundClip::~BackgroundClip() { m_exchange->released.Set(); }

std::optional<Image> BackgroundClip::Grab(const std::string& path, bool withMatte, int frame, Size size) {
  const GrabRequest request{path, withMatte, frame, size};
  {
    const std::scoped_lock turn(m_turn);
    if (m_thread) {
      m_exchange->request = request;
      m_exchange->asked.Set();
      const HANDLE ends[] = {m_exchange->answered.Handle(), m_thread.get()};
      if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) == WAIT_OBJECT_0)
        return std::exchange(m_exchange->answer, std::nullopt);
      m_thread.reset();
    }
  }
  // Without a thread of its own, each grab opens the clip anew on the caller's.
  return OpenClip().Grab(request, {});
}

void BackgroundClip::GiveBack(Image frame) {
  const std::scoped_lock turn(m_turn);
  m_exchange->spare = std::move(frame).TakePixels();
}
