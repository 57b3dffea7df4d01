#include "imagekit/jpeg.h"

#include <cstdio>
// The library's headers need <cstdio> before them, and come in this order.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imagekit/codec_support.h"
#include "imagekit/palette.h"
#include "imagekit/progressive_jpeg.h"
#include "imagekit/resize.h"

namespace imagekit {
namespace {

constexpr size_t kBufferSize = 32 << 10;
constexpr int kDensityPerInch = 1;
constexpr int kDensityPerCentimetre = 2;

J_COLOR_SPACE ColorSpaceOf(PixelOrder order) {
  constexpr J_COLOR_SPACE kSpaces[] = {JCS_GRAYSCALE, JCS_EXT_RGB, JCS_EXT_RGBA, JCS_EXT_BGR, JCS_EXT_BGRA};
  return kSpaces[static_cast<int>(order)];
}

int BytesPerPixel(PixelOrder order) {
  return order == PixelOrder::kGrey ? 1 : order == PixelOrder::kRgb || order == PixelOrder::kBgr ? 3 : 4;
}

template <class AnyImage>
auto RowsOf(AnyImage& image) {
  const PixelOrder order = image.IsIndexed()     ? PixelOrder::kGrey
                           : image.Depth() == 24 ? PixelOrder::kRgb
                                                 : PixelOrder::kRgba;
  using Byte = typename decltype(image.Pixels())::element_type;
  return PixelRows<Byte>{image.Pixels().data(), static_cast<ptrdiff_t>(image.Stride()), image.GetSize(), order};
}

// The library's state for one picture, with its errors trapped and its messages silenced.
template <class Self, class State>
class Session {
 protected:
  explicit Session(Status failure) : m_trap(failure) {
    m_state.err = jpeg_std_error(&m_errors);
    m_state.client_data = this;
    m_errors.error_exit = [](j_common_ptr state) { Of(state).m_trap.Spring(); };
    m_errors.emit_message = [](j_common_ptr, int) {};
  }
  Session(const Session&) = delete;
  ~Session() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&m_state)); }

  template <class AnyState>
  static Self& Of(AnyState* state) {
    return static_cast<Self&>(*static_cast<Session*>(state->client_data));
  }

  ErrorTrap m_trap;
  jpeg_error_mgr m_errors{};
  State m_state{};
  Bytes m_buffer = Bytes(kBufferSize);
};

class Decoder : public Session<Decoder, jpeg_decompress_struct> {
 public:
  explicit Decoder(ByteSource& source) : Session(kCannotRead), m_source(source), m_size(source.Size()) {
    m_errors.emit_message = OnMessage;
    m_trap.Run([this] {
      jpeg_create_decompress(&m_state);
      m_state.mem->max_memory_to_use = LargestBlock();
      m_state.src = &m_input;
      m_state.progress = &m_progress;
      jpeg_read_header(&m_state, TRUE);
    });
  }

  Size FullSize() const { return {static_cast<int>(m_state.image_width), static_cast<int>(m_state.image_height)}; }
  bool IsGrey() const { return m_state.num_components == 1; }
  bool HasInks() const { return m_state.out_color_space == JCS_CMYK; }

  ImageResolution Resolution() const {
    const ResolutionUnit unit = m_state.density_unit == kDensityPerInch         ? ResolutionUnit::kInch
                                : m_state.density_unit == kDensityPerCentimetre ? ResolutionUnit::kCentimetre
                                                                                : ResolutionUnit::kNone;
    return {m_state.X_density, m_state.Y_density, unit};
  }

  // Gives the size that will be decoded.
  Size ReduceTo(Size least) {
    const Size full = FullSize();
    int by = 8;
    while (by > 1 && !least.FitsIn({full.width / by, full.height / by})) by /= 2;
    m_state.scale_denom = by;
    return {(full.width + by - 1) / by, (full.height + by - 1) / by};
  }

  // A progressive picture at an eighth is read from its DC scans, where its sampling is one that the library would
  // also take.
  std::optional<JpegFrame> DcFrame() const {
    const jpeg_decompress_struct& s = m_state;
    const bool plain = (s.num_components == 1 && s.jpeg_color_space == JCS_GRAYSCALE) ||
                       (s.num_components == 3 && s.jpeg_color_space == JCS_YCbCr);
    if (!s.progressive_mode || s.arith_code || s.data_precision != 8 || s.scale_denom != 8 || !plain) return {};
    JpegFrame frame{FullSize(), {}};
    for (const jpeg_component_info& c : std::span(s.comp_info, s.num_components)) {
      if (s.max_h_samp_factor % c.h_samp_factor != 0 || s.max_v_samp_factor % c.v_samp_factor != 0) return {};
      frame.components.push_back({c.component_id, c.h_samp_factor, c.v_samp_factor, c.quant_tbl_no,
                                  static_cast<int>(c.width_in_blocks), static_cast<int>(c.height_in_blocks)});
    }
    return frame;
  }

  // Every block of a scan that starts with the DC coefficients takes at least one bit of Huffman code; an arithmetic
  // code may take less, and is taken at its word. The header has been read up to the first scan.
  void RequireDataForBlocks() const {
    const jpeg_decompress_struct& s = m_state;
    if (s.arith_code || s.Ss != 0) return;
    uint64_t blocks = 0;
    for (const jpeg_component_info* c : std::span(s.cur_comp_info, s.comps_in_scan))
      blocks += uint64_t{c->width_in_blocks} * c->height_in_blocks;
    const uint64_t unread = m_ranOut ? 0 : m_size - m_position + m_input.bytes_in_buffer;
    Require(blocks <= 8 * unread);
  }

  // Inks come as they are stored, four bytes a pixel.
  void Decode(const PixelRows<uint8_t>& rows) {
    if (!HasInks()) m_state.out_color_space = ColorSpaceOf(rows.order);
    m_trap.Run([&] {
      jpeg_start_decompress(&m_state);
      for (ptrdiff_t y = 0; y < rows.size.height; ++y) {
        JSAMPROW row = rows.top + y * rows.stride;
        jpeg_read_scanlines(&m_state, &row, 1);
      }
    });
  }

 private:
  // A missing end mark harms nothing, so one is supplied. If pixels were still due, the library says so in a warning.
  void Refill() {
    static constexpr uint8_t kEndMark[] = {0xFF, JPEG_EOI};
    const auto count = static_cast<size_t>(std::min<uint64_t>(m_size - m_position, m_buffer.size()));
    if (!m_source.ReadAt(m_position, std::span(m_buffer).first(count))) m_trap.Spring();
    m_position += count;
    m_ranOut = count == 0;
    m_input.next_input_byte = m_ranOut ? kEndMark : m_buffer.data();
    m_input.bytes_in_buffer = m_ranOut ? sizeof kEndMark : count;
  }

  void Skip(size_t count) {
    const size_t buffered = std::min(count, m_input.bytes_in_buffer);
    m_input.next_input_byte += buffered;
    m_input.bytes_in_buffer -= buffered;
    m_position = std::min(m_position + count - buffered, m_size);
  }

  static void OnMessage(j_common_ptr state, int) {
    if (state->err->msg_code == JWRN_HIT_MARKER && Of(state).m_ranOut) Of(state).m_trap.Spring();
  }

  static void OnProgress(j_common_ptr state) {
    if (Of(state).m_state.input_scan_number > kMostJpegScans) Of(state).m_trap.Spring();
  }

  ByteSource& m_source;
  uint64_t m_size;
  uint64_t m_position = 0;
  bool m_ranOut = false;
  jpeg_progress_mgr m_progress{.progress_monitor = OnProgress};
  jpeg_source_mgr m_input{
      .init_source = [](j_decompress_ptr) {},
      .fill_input_buffer = [](j_decompress_ptr state) -> boolean { return Of(state).Refill(), TRUE; },
      .skip_input_data = [](j_decompress_ptr state, long count) { Of(state).Skip(std::max(count, 0L)); },
      .resync_to_restart = jpeg_resync_to_restart,
      .term_source = [](j_decompress_ptr) {}};
};

class Encoder : public Session<Encoder, jpeg_compress_struct> {
 public:
  Encoder() : Session(kCannotWrite) {}

  Bytes Encode(const PixelRows<const uint8_t>& rows, const JpegOptions& options) {
    m_trap.Run([&] {
      jpeg_create_compress(&m_state);
      Configure(rows.size, rows.order, options);
      jpeg_start_compress(&m_state, TRUE);
      for (ptrdiff_t y = 0; y < rows.size.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.top + y * rows.stride);
        jpeg_write_scanlines(&m_state, &row, 1);
      }
      jpeg_finish_compress(&m_state);
    });
    return m_file.Take();
  }

 private:
  void Configure(Size size, PixelOrder order, const JpegOptions& options) {
    m_state.dest = &m_output;
    m_state.image_width = size.width;
    m_state.image_height = size.height;
    m_state.input_components = BytesPerPixel(order);
    m_state.in_color_space = ColorSpaceOf(order);
    jpeg_set_defaults(&m_state);
    jpeg_set_quality(&m_state, options.quality, TRUE);

    const auto [x, y, unit] = options.resolution;
    m_state.X_density = std::clamp(x, 1, UINT16_MAX);
    m_state.Y_density = std::clamp(y, 1, UINT16_MAX);
    if (unit == ResolutionUnit::kInch) m_state.density_unit = kDensityPerInch;
    if (unit == ResolutionUnit::kCentimetre) m_state.density_unit = kDensityPerCentimetre;
  }

  void Flush(size_t count) {
    if (!m_file.Append(std::span(m_buffer).first(count))) m_trap.Spring();
    m_output.next_output_byte = m_buffer.data();
    m_output.free_in_buffer = m_buffer.size();
  }

  MemoryFile m_file;
  jpeg_destination_mgr m_output{
      .init_destination = [](j_compress_ptr state) { Of(state).Flush(0); },
      .empty_output_buffer = [](j_compress_ptr state) -> boolean { return Of(state).Flush(kBufferSize), TRUE; },
      .term_destination = [](j_compress_ptr state) { Of(state).Flush(kBufferSize - state->dest->free_in_buffer); }};
};

// Where the reader of DC scans refuses a file for anything but memory, the library may still take it.
std::optional<Image> ReadDcScans(ByteSource& source, const JpegFrame& frame) {
  try {
    return ReadProgressiveJPEGEighth(source, frame);
  } catch (const Error& error) {
    if (error.status == kNoMemory) throw;
    return std::nullopt;
  }
}

Image MixInks(Image inks) {
  const std::span<uint8_t> pixels = inks.Pixels();
  for (size_t i = 0; i < pixels.size(); i += 4) ColorOfInks(Color::At(&pixels[i]), pixels[i + 3]).Put(&pixels[i]);
  return ToRGB(inks);
}

}  // namespace

Dimensions GetJPEGDimensions(ByteSource& source) {
  const Decoder decoder(source);
  return {decoder.FullSize(), decoder.IsGrey() ? ColorKind::kIndexed : ColorKind::kTrueColor, decoder.Resolution()};
}

Image ReadJPEG(ByteSource& source, std::optional<Size> box) {
  Decoder decoder(source);
  decoder.RequireDataForBlocks();
  const Size size = box ? decoder.ReduceTo(FitIntoBox(decoder.FullSize(), *box)) : decoder.FullSize();
  if (const std::optional<JpegFrame> frame = decoder.DcFrame()) {
    if (std::optional<Image> reduced = ReadDcScans(source, *frame)) return std::move(*reduced);
  }
  Image image = decoder.IsGrey() ? Image(size, 8, GreyPalette()) : Image(size, decoder.HasInks() ? 32 : 24);
  decoder.Decode(RowsOf(image));
  return decoder.HasInks() ? MixInks(std::move(image)) : std::move(image);
}

Bytes WriteJPEG(const Image& image, const JpegOptions& options) {
  if (!image.IsIndexed()) return Encoder().Encode(RowsOf(image), options);
  const Image grey = ToGrey(image);
  return Encoder().Encode(RowsOf(grey), options);
}

bool DecodeJPEGInto(ByteSpan jpeg, const PixelRows<uint8_t>& rows) noexcept {
  return kOk == Attempt([&] {
           MemorySource source(jpeg);
           Decoder decoder(source);
           Require(decoder.FullSize() == rows.size && !decoder.HasInks());
           decoder.Decode(rows);
         });
}

std::optional<Bytes> EncodeJPEG(const PixelRows<const uint8_t>& rows, const JpegOptions& options) noexcept {
  std::optional<Bytes> jpeg;
  Attempt([&] { jpeg = Encoder().Encode(rows, options); });
  return jpeg;
}

}  // namespace imagekit
