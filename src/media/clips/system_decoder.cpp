/*
 * Decodes samples through a codec installed in Windows for the clip's format. Open finds the
 * codec, settles an uncompressed output format with it and begins; Decompress then fills m_output
 * with one picture at a time, and the destructor ends and closes what Open began.
 */
#include "media/clips/system_decoder.h"

#include <cstdlib>
#include <mutex>

namespace {

// Codecs keep global state, and were written for players that open one clip at a time.
std::mutex g_codecLock;

// The bytes must hold a whole header; Open and ChosenBy turn shorter ones away.
BITMAPINFOHEADER& HeaderIn(Bytes& format) { return *reinterpret_cast<BITMAPINFOHEADER*>(format.data()); }

// The codec's own choice. Wine's Microsoft Video 1 codec, asked for 24 bits, swaps red and blue.
Bytes ChosenBy(HIC codec, Bytes& input) {
  const LRESULT size = ICDecompressGetFormatSize(codec, input.data());
  // Errors come back as negative numbers and fail here too. An empty result makes OutputFor try
  // plain rows.
  if (size < static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)) || size > 1 << 20) return {};
  Bytes format(size);
  if (ICDecompressGetFormat(codec, input.data(), format.data()) != ICERR_OK) return {};
  return format;
}

// True-colour rows, for a codec that chooses nothing.
Bytes RowsOf(const BITMAPINFOHEADER& input) {
  Bytes format(sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER& rows = HeaderIn(format);
  rows = {sizeof rows, input.biWidth, std::abs(input.biHeight), 1, 24, BI_RGB};
  // Rows are padded to whole 32 bits: 5 pixels are 120 bits, which take 4 words or 16 bytes.
  rows.biSizeImage = (input.biWidth * 24 + 31) / 32 * 4 * std::abs(input.biHeight);
  return format;
}

Bytes OutputFor(HIC codec, Bytes& input) {
  Bytes chosen = ChosenBy(codec, input);
  if (!chosen.empty()) return chosen;
  Bytes rows = RowsOf(HeaderIn(input));
  return ICDecompressQuery(codec, input.data(), rows.data()) == ICERR_OK ? rows : Bytes();
}

}  // namespace

std::unique_ptr<SystemDecoder> SystemDecoder::Open(const FrameFormat& input) {
  if (input.header.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  Bytes in = input.header;
  const std::scoped_lock lock(g_codecLock);
  const HIC codec = ICLocate(ICTYPE_VIDEO, 0, &HeaderIn(in), nullptr, ICMODE_DECOMPRESS);
  if (!codec) return nullptr;
  Bytes out = OutputFor(codec, in);
  std::optional<FrameFormat> format = out.empty() ? std::nullopt : FrameFormat::Parse(out);
  // Beginning comes last, so a refused format leaves nothing to end. Until the decoder exists
  // nobody else owns the codec, hence the closing by hand.
  if (!format || !format->IsUncompressed() || ICDecompressBegin(codec, in.data(), format->header.data()) != ICERR_OK) {
    ICClose(codec);
    return nullptr;
  }
  return std::unique_ptr<SystemDecoder>(new SystemDecoder(codec, std::move(in), std::move(*format)));
}

SystemDecoder::SystemDecoder(HIC codec, Bytes input, FrameFormat output)
    : m_codec(codec),
      m_input(std::move(input)),
      m_outputFormat(std::move(output)),
      m_output(m_outputFormat.FrameBytes()) {}

SystemDecoder::~SystemDecoder() {
  const std::scoped_lock lock(g_codecLock);
  ICDecompressEnd(m_codec);
  ICClose(m_codec);
}

bool SystemDecoder::Decompress(ByteSpan sample, bool keyFrame) {
  // ICDecompress has no argument for the sample's length, so the codec reads it from the header,
  // which is our own copy.
  HeaderIn(m_input).biSizeImage = static_cast<DWORD>(sample.size());
  auto* const rows = reinterpret_cast<BITMAPINFOHEADER*>(m_outputFormat.header.data());
  return ICDecompress(m_codec, keyFrame ? 0 : ICDECOMPRESS_NOTKEYFRAME, &HeaderIn(m_input),
                      const_cast<uint8_t*>(sample.data()), rows, m_output.data()) == ICERR_OK;
}
