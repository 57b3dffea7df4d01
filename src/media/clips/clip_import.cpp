#include "media/clips/clip_import.h"

#include "framework/file.h"
#include "imagekit/bitmap.h"
#include "imagekit/color.h"
#include "media/clips/avi_writer.h"
#include "media/clips/clip_names.h"
#include "media/imaging/image_ex.h"

using namespace imagekit;

namespace {

constexpr int kFramePeriodMs = 30;

struct ImportFailure : std::runtime_error {
  using runtime_error::runtime_error;
};

void Check(bool succeeded, const char* failure) {
  if (!succeeded) throw ImportFailure(failure);
}

template <size_t kPixelBytes>
void CopyBlueFirst(ByteSpan from, uint8_t* to) {
  for (const uint8_t *pixel = from.data(), *end = pixel + from.size(); pixel != end; pixel += kPixelBytes, to += 3)
    Color{pixel[2], pixel[1], pixel[0]}.Put(to);
}

// The section has 24 bits and the picture's size, and is stored bottom-up.
void FillSection(HBITMAP section, const Image& picture) {
  DIBSECTION shape{};
  GetObject(section, sizeof shape, &shape);
  const size_t stride = (RowBytes(picture.Width(), 24) + 3) / 4 * 4;
  RgbRows rgb(picture);
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* const row = static_cast<uint8_t*>(shape.dsBm.bmBits) + (picture.Height() - 1 - y) * stride;
    picture.Depth() == 32 ? CopyBlueFirst<4>(picture.Row(y), row) : CopyBlueFirst<3>(rgb[y], row);
  }
}

// A clip whose file comes into being with its first frame.
class NewClip {
 public:
  NewClip(std::string path, const char* cannotCreate, const char* cannotCompress)
      : m_path(std::move(path)), m_cannotCreate(cannotCreate), m_cannotCompress(cannotCompress) {}

  int Length() const { return m_length; }

  void Add(const Image& frame) {
    if (!m_writer) Start(frame.GetSize());
    Check(frame.GetSize() == m_size, "Failure adding frame");
    FillSection(m_bitmap.get(), frame);
    Check(SUCCEEDED(AddAviWriterFrame(m_writer.get(), m_bitmap.get())), "Failure adding frame");
    ++m_length;
  }

  void Close() { Check(!m_writer || SUCCEEDED(CloseAviWriter(std::move(m_writer))), "Failure writing avi file"); }

 private:
  void Start(Size size) {
    m_size = size;
    m_bitmap = PixelsToBitmap(Image(size, 24).Pixels(), size);
    Check(m_bitmap != nullptr, "Failure getting image data");
    m_writer = OpenAviWriter(m_path, kFramePeriodMs);
    Check(m_writer != nullptr, m_cannotCreate);
    Check(SUCCEEDED(SetAviWriterCompression(m_writer.get(), m_bitmap.get(), kMotionJpegCompression)), m_cannotCompress);
  }

  const std::string m_path;
  const char* const m_cannotCreate;
  const char* const m_cannotCompress;
  std::unique_ptr<AviWriter> m_writer;
  Size m_size;
  UniqueBitmap m_bitmap;  // serves every frame: fresh memory costs more than coding a frame does
  int m_length = 0;
};

// Red first. The image wrapper would drop alpha, so the formats that carry it are read by the kit itself.
std::optional<Image> LoadSource(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  const ImageFormat format = file ? DetectFormat(*file, path) : ImageFormat::kNone;
  if (format != ImageFormat::kTga && format != ImageFormat::kTiff) return LoadImagePixels(path, false);
  std::optional<Image> source;
  Attempt([&] { source = format == ImageFormat::kTga ? ReadTGA(*file) : ReadTIFF(*file); });
  return source;
}

bool IsOpaque(const Image& source) {
  if (source.Depth() != 32) return true;
  const ByteSpan bytes = source.Pixels();
  for (size_t i = 3; i < bytes.size(); i += 4)
    if (bytes[i] != kOpaque) return false;
  return true;
}

Image InvertedAlphaOf(const Image& source) {
  Image matte(source.GetSize(), 24);
  const ByteSpan from = source.Pixels();
  uint8_t* to = matte.Pixels().data();
  for (size_t i = 3; i < from.size(); i += 4, to += 3) Color::Grey(kOpaque - from[i]).Put(to);
  return matte;
}

// Opaque frames are black in the matte. Those that came before it was begun are made up for.
void AddFrame(const Image& source, NewClip& clip, NewClip& matte) {
  clip.Add(source);
  const bool opaque = IsOpaque(source);
  if (opaque && matte.Length() == 0) return;
  while (matte.Length() < clip.Length() - (opaque ? 0 : 1)) matte.Add(Image(source.GetSize(), 24));
  if (!opaque) matte.Add(InvertedAlphaOf(source));
}

// False when the import was stopped.
bool WriteFrames(const ImageSequence& sequence, NewClip& clip, NewClip& matte, const ImportProgress& progress) {
  for (int number = sequence.numbers.first; number <= sequence.numbers.last; ++number) {
    if (!progress(number)) return false;
    if (const std::optional<Image> source = LoadSource(sequence.PathOf(number))) AddFrame(*source, clip, matte);
  }
  Check(clip.Length() > 0, "No frames could be imported");
  return true;
}

std::optional<std::string> Failure(const std::function<void()>& work) {
  try {
    work();
    return std::nullopt;
  } catch (const ImportFailure& failure) {
    return failure.what();
  }
}

// What an import left in the files beside the clip and its matte.
struct Drafts {
  std::optional<std::string> failure;
  bool finished = false;  // every file of the sequence was looked at, and no failure ended the import
  bool clipIsWhole = false;
  bool matteIsWhole = false;
};

// A clip and a matte, each closed with the frames written before a failure or a stop.
Drafts WriteDrafts(const ImageSequence& sequence, const std::string& clipDraft, const std::string& matteDraft,
                   const ImportProgress& progress) {
  Drafts drafts;
  NewClip clip(clipDraft, "Failure creating avi file", "Failure setting video compression");
  NewClip matte(matteDraft, "Failure creating matte.avi file", "Failure setting video compression for matte");
  drafts.failure = Failure([&] { drafts.finished = WriteFrames(sequence, clip, matte, progress); });
  const std::optional<std::string> clipClosing = Failure([&] { clip.Close(); });
  const std::optional<std::string> matteClosing = Failure([&] { matte.Close(); });
  drafts.failure = drafts.failure ? drafts.failure : clipClosing ? clipClosing : matteClosing;
  drafts.finished &= !drafts.failure;
  drafts.clipIsWhole = clip.Length() > 0 && !clipClosing;
  drafts.matteIsWhole = matte.Length() > 0 && !matteClosing;
  return drafts;
}

// A file that no replace may touch.
bool IsFixed(const std::string& path) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  return status && (status->attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace

std::optional<std::string> ImportSequence(const ImageSequence& sequence, const std::string& clipPath,
                                          const ImportProgress& progress) {
  const std::string mattePath = *GetMatteFileName(clipPath, false);
  // Frames of an import that did not finish are kept only where they take no clip's place.
  const bool replacesAClip = PathExists(clipPath);
  const std::optional<FileStatus> formerMatte = GetFileStatus(mattePath);
  Drafts drafts;
  bool matteMayGo = false, clipMayGo = false, clipTakesName = false, clipHasName = false;
  // The clip takes its name before the matte does, so that a clip is never shown with a matte that is not its own.
  const bool matteHasName = ReplaceFileByName(mattePath, [&](const std::string& matteDraft) {
    matteMayGo = true;
    clipHasName = ReplaceFileByName(clipPath, [&](const std::string& clipDraft) {
      clipMayGo = true;
      drafts = WriteDrafts(sequence, clipDraft, matteDraft, progress);
      clipTakesName = drafts.clipIsWhole && (drafts.finished || !replacesAClip);
      return clipTakesName;
    });
    return clipHasName && drafts.matteIsWhole;
  });
  // An older matte that can be neither replaced nor removed would be laid on the new clip, so nothing is begun. Where
  // the matte's draft could not be made, the clip's could not be either.
  if (!matteMayGo) return IsFixed(mattePath) ? "Failure removing old matte.avi file" : "Failure creating avi file";
  if (!clipMayGo) return "Failure creating avi file";
  std::optional<std::string> failure = drafts.failure;
  if (clipTakesName && !clipHasName) failure = failure.value_or("Failure creating avi file");
  if (clipHasName && !matteHasName) {
    // A new matte that could not take its name leaves the old one to whoever holds it. An old matte goes only as it was
    // when the import began: a matte that someone saved meanwhile is theirs.
    if (drafts.matteIsWhole)
      failure = failure.value_or("Failure creating matte.avi file");
    else if (WasWrittenSince(mattePath, formerMatte) || !EnsureFileGone(mattePath))
      failure = failure.value_or("Failure removing old matte.avi file");
  }
  return failure;
}
