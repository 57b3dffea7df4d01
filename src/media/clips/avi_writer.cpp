/*
 * Turns section bitmaps into the samples of one video stream. The stream starts with
 * SetCompression or, failing that, with the first frame, and this fixes the size and pixel format
 * for all later frames. Each frame is then read by GDI into one reused buffer and appended as
 * plain rows, through the system's compressor, or as a JPEG encoded here. A failure while starting
 * the stream or writing a frame is remembered and blocks further frames.
 */
#include "media/clips/avi_writer.h"

#include "framework/error.h"
#include "media/clips/motion_jpeg.h"
#include "media/util/dib.h"

namespace {

constexpr DWORD kUncompressed = FourCc("DIB ");
constexpr DWORD kMillisecondsPerSecond = 1000;

// GetObject fills a whole DIBSECTION only for a section. For a device-dependent bitmap it returns
// the smaller size of a BITMAP, which gives nothing here.
std::optional<BITMAP> DescribeSection(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObject(bitmap, sizeof section, &section) != sizeof section) return std::nullopt;
  return section.dsBm;
}

BITMAPINFOHEADER& InfoOf(Bytes& header) { return *reinterpret_cast<BITMAPINFOHEADER*>(header.data()); }

// With room for the colour table, which ReadRows fills in.
std::optional<FrameFormat> PlainFormat(const BITMAP& shape, WORD depth) {
  const BITMAPINFOHEADER info{sizeof info, shape.bmWidth, shape.bmHeight, 1, depth, BI_RGB};
  Bytes header(sizeof info + DibPaletteSize(&info));
  InfoOf(header) = info;
  return FrameFormat::Parse(header);
}

// GDI turns a section of any depth and row order into the format's.
bool ReadRows(HBITMAP bitmap, FrameFormat& format, Bytes& rows) {
  rows.resize(format.FrameBytes());
  const UniqueDC dc(CreateCompatibleDC(nullptr));
  // For depths with a colour table GDI writes the table behind the info header, so the format's
  // own header is changed by the call.
  auto* const info = reinterpret_cast<BITMAPINFO*>(format.header.data());
  return GetDIBits(dc.get(), bitmap, 0, format.size.height, rows.data(), info, DIB_RGB_COLORS) != 0;
}

Bytes AsMotionJpeg(Bytes header) {
  InfoOf(header).biCompression = kMotionJpeg;
  return header;
}

}  // namespace

AviWriter::AviWriter(const std::string& path, int framePeriodMs)
    : m_path(path), m_framePeriodMs(framePeriodMs), m_file(CreateAviFile(path)) {}

HRESULT AviWriter::SetCompression(HBITMAP bitmap, const AVICOMPRESSOPTIONS& options) {
  if (const HRESULT status = CheckUse(bitmap); FAILED(status)) return status;
  // Once samples exist the format is fixed. This refusal is not noted, so frames can still be
  // added.
  return m_samples ? AVIERR_COMPRESSOR : Note(GuardCom([&] { return StartStream(bitmap, options); }));
}

HRESULT AviWriter::AddFrame(HBITMAP bitmap) {
  const HRESULT status = m_samples ? CheckUse(bitmap) : SetCompression(bitmap, {.fccHandler = kUncompressed});
  if (FAILED(status)) return status;
  const BITMAP shape = *DescribeSection(bitmap);
  // Returned without Note, so one bitmap of the wrong size does not end the clip.
  if (imagekit::Size{shape.bmWidth, shape.bmHeight} != m_format.size) return AVIERR_BADPARAM;
  return Note(WriteFrame(bitmap));
}

HRESULT AviWriter::Close() {
  // The count must be taken before the writer is dropped. The file is released last, and only then
  // is it looked at again by its path.
  const int count = m_samples ? m_samples->Count() : 0;
  m_samples.reset();
  m_stream.Reset();
  m_file.Reset();
  return count == 0 || HoldsSamples(m_path, count) ? AVIERR_OK : AVIERR_FILEWRITE;
}

HRESULT AviWriter::CheckUse(HBITMAP bitmap) const {
  if (!DescribeSection(bitmap)) return AVIERR_BADPARAM;
  return m_failed || !IsOpen() ? AVIERR_ERROR : AVIERR_OK;
}

HRESULT AviWriter::StartStream(HBITMAP bitmap, AVICOMPRESSOPTIONS options) {
  m_encodesItself = IsMotionJpeg(options.fccHandler) && !MachineHasCodec(options.fccHandler);
  const BITMAP shape = *DescribeSection(bitmap);
  // The encoder here is fed 24-bit rows, so an 8-bit section is widened for it. Otherwise the
  // section keeps its own depth.
  const std::optional<FrameFormat> format = PlainFormat(shape, m_encodesItself ? 24 : shape.bmBitsPixel);
  if (!format) return AVIERR_BADFORMAT;
  m_format = *format;
  // Read for the colour table, which the header needs before SetFormat gets it. WriteFrame reads
  // the rows again.
  if (!ReadRows(bitmap, m_format, m_rows)) return AVIERR_BADFORMAT;
  ThrowIfFailed(CreateStream());

  ComPtr<IAVIStream> target = m_stream;
  if (!m_encodesItself && options.fccHandler != kUncompressed)
    ThrowIfFailed(AVIMakeCompressedStream(target.Put(), m_stream.Get(), &options, nullptr));
  // Only a copy of the header is marked as Motion JPEG. m_format stays uncompressed, because
  // GetDIBits takes it for every frame.
  return m_samples.emplace(target).SetFormat(m_encodesItself ? AsMotionJpeg(m_format.header) : m_format.header);
}

HRESULT AviWriter::CreateStream() {
  // Rate divided by scale is the frames per second: a period of 30 ms gives 1000 / 30, about 33.3.
  AVISTREAMINFO info{.fccType = streamtypeVIDEO,
                     .fccHandler = m_encodesItself ? kMotionJpeg : 0,
                     .dwScale = static_cast<DWORD>(m_framePeriodMs),
                     .dwRate = kMillisecondsPerSecond,
                     .dwSuggestedBufferSize = static_cast<DWORD>(m_format.FrameBytes()),
                     .rcFrame = {0, 0, m_format.size.width, m_format.size.height}};
  return AVIFileCreateStream(m_file.Get(), m_stream.Put(), &info);
}

HRESULT AviWriter::WriteFrame(HBITMAP bitmap) {
  if (!ReadRows(bitmap, m_format, m_rows)) return AVIERR_BADFORMAT;
  if (!m_encodesItself) return m_samples->Append(m_rows, true);
  const std::optional<Bytes> jpeg = EncodeMotionJpeg(m_format, m_rows);
  return jpeg ? m_samples->Append(*jpeg, true) : AVIERR_MEMORY;
}

HRESULT AviWriter::Note(HRESULT status) {
  // Only ever set, never cleared: a later success does not make the writer usable again.
  m_failed |= FAILED(status);
  return status;
}

std::unique_ptr<AviWriter> OpenAviWriter(const std::string& path, int framePeriodMs) {
  auto writer = std::make_unique<AviWriter>(path, framePeriodMs);
  return writer->IsOpen() ? std::move(writer) : nullptr;
}

HRESULT SetAviWriterCompression(AviWriter* writer, HBITMAP bitmap, const AVICOMPRESSOPTIONS& options) {
  return writer ? writer->SetCompression(bitmap, options) : AVIERR_BADHANDLE;
}

HRESULT AddAviWriterFrame(AviWriter* writer, HBITMAP bitmap) {
  return writer ? writer->AddFrame(bitmap) : AVIERR_BADHANDLE;
}

HRESULT CloseAviWriter(std::unique_ptr<AviWriter> writer) { return writer ? writer->Close() : AVIERR_BADHANDLE; }
