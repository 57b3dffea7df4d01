#include "imagekit/jpeg.h"

#include <cstdio>
#include <utility>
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
// An arithmetic code can describe a large flat picture in a few hundred bytes, and its decoder takes zeros for data
// past the end. A scan costs about 20 ns a block natively, whatever the coding, so the blocks that an arithmetic
// picture's scans visit may come to a fixed allowance, about a sixth of a second's work, and beyond it to a number
// that grows with the file: a flat 8000 x 8000 grey picture, progressive in six scans, takes 6 million visits.
constexpr uint64_t kVisitsWithoutData = 1 << 23;
constexpr uint64_t kVisitsPerByte = 16;
// A picture decoded at a fraction of its size that would still take more than this share of the kit's limit, 16 MiB
// of 320, is reduced to its box as its rows come.
constexpr uint64_t kShareForScaledPicture = 20;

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

void MixInks(ByteSpan inks, std::span<uint8_t> rgb) {
  for (size_t i = 0, o = 0; i + 4 <= inks.size(); i += 4, o += 3)
    ColorOfInks(Color::At(&inks[i]), inks[i + 3]).Put(&rgb[o]);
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

// What the library holds for one picture, charged by pool to the load. A block array is charged when it is asked for,
// before the library makes it. A charge that the load cannot bear fails as the library fails when it finds no memory.
class LibraryMemory {
 public:
  // The library has made its manager, and nothing but its own small records yet. Owner::MemoryOf finds this from the
  // library's state.
  template <class Owner>
  void Watch(jpeg_memory_mgr& memory) {
    m_library = memory;
    memory.alloc_small = [](j_common_ptr state, int pool, size_t bytes) {
      return Of<Owner>(state).Add(state, pool, bytes), Of<Owner>(state).m_library.alloc_small(state, pool, bytes);
    };
    memory.alloc_large = [](j_common_ptr state, int pool, size_t bytes) {
      return Of<Owner>(state).Add(state, pool, bytes), Of<Owner>(state).m_library.alloc_large(state, pool, bytes);
    };
    memory.alloc_sarray = [](j_common_ptr state, int pool, JDIMENSION across, JDIMENSION rows) {
      Of<Owner>(state).Add(state, pool, ArrayBytes(across, rows, sizeof(JSAMPLE)));
      return Of<Owner>(state).m_library.alloc_sarray(state, pool, across, rows);
    };
    memory.alloc_barray = [](j_common_ptr state, int pool, JDIMENSION across, JDIMENSION rows) {
      Of<Owner>(state).Add(state, pool, ArrayBytes(across, rows, sizeof(JBLOCK)));
      return Of<Owner>(state).m_library.alloc_barray(state, pool, across, rows);
    };
    memory.request_virt_sarray = [](j_common_ptr state, int pool, boolean zero, JDIMENSION across, JDIMENSION rows,
                                    JDIMENSION access) {
      Of<Owner>(state).Add(state, pool, ArrayBytes(across, rows, sizeof(JSAMPLE)));
      return Of<Owner>(state).m_library.request_virt_sarray(state, pool, zero, across, rows, access);
    };
    memory.request_virt_barray = [](j_common_ptr state, int pool, boolean zero, JDIMENSION across, JDIMENSION rows,
                                    JDIMENSION access) {
      Of<Owner>(state).Add(state, pool, ArrayBytes(across, rows, sizeof(JBLOCK)));
      return Of<Owner>(state).m_library.request_virt_barray(state, pool, zero, across, rows, access);
    };
    memory.free_pool = [](j_common_ptr state, int pool) {
      Of<Owner>(state).m_library.free_pool(state, pool);
      Of<Owner>(state).Release(pool);
    };
    memory.self_destruct = [](j_common_ptr state) {
      LibraryMemory& self = Of<Owner>(state);
      self.m_library.self_destruct(state);
      for (int pool = 0; pool < JPOOL_NUMPOOLS; ++pool) self.Release(pool);
    };
  }

  // The block arrays that a picture of several scans will ask for: every coefficient, in rows of whole samplings.
  static uint64_t CoefficientBytes(const jpeg_decompress_struct& state) {
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&state))) return 0;
    uint64_t bytes = 0;
    for (const jpeg_component_info& c : std::span(state.comp_info, state.num_components)) {
      const auto whole = [](uint64_t count, int sampling) { return (count + sampling - 1) / sampling * sampling; };
      bytes += ArrayBytes(static_cast<JDIMENSION>(whole(c.width_in_blocks, c.h_samp_factor)),
                          static_cast<JDIMENSION>(whole(c.height_in_blocks, c.v_samp_factor)), sizeof(JBLOCK));
    }
    return bytes;
  }

 private:
  template <class Owner>
  static LibraryMemory& Of(j_common_ptr state) {
    return Owner::MemoryOf(state);
  }

  // Each row of an array has its pointer besides.
  static uint64_t ArrayBytes(JDIMENSION across, JDIMENSION rows, size_t item) {
    return (uint64_t{across} * item + sizeof(void*)) * rows;
  }

  void Add(j_common_ptr state, int pool, uint64_t bytes) {
    if (pool < 0 || pool >= JPOOL_NUMPOOLS || m_charges[pool].TryResize(m_charges[pool].Bytes() + bytes)) return;
    state->err->msg_code = JERR_OUT_OF_MEMORY;
    state->err->error_exit(state);
  }

  void Release(int pool) {
    if (pool >= 0 && pool < JPOOL_NUMPOOLS) m_charges[pool].Reset();
  }

  jpeg_memory_mgr m_library{};
  Charge m_charges[JPOOL_NUMPOOLS];
};

class Decoder : public Session<Decoder, jpeg_decompress_struct> {
 public:
  explicit Decoder(ByteSource& source) : Session(kCannotRead), m_source(source), m_size(source.Size()) {
    m_errors.emit_message = OnMessage;
    try {
      m_trap.Run([this] {
        jpeg_create_decompress(&m_state);
        m_memory.Watch<Decoder>(*m_state.mem);
        m_state.mem->max_memory_to_use = LargestBlock();
        m_state.src = &m_input;
        m_state.progress = &m_progress;
        jpeg_read_header(&m_state, TRUE);
      });
    } catch (...) {
      jpeg_destroy_decompress(&m_state);
      throw;
    }
  }

  // Before the members, which the library's memory manager reaches as it frees.
  ~Decoder() { jpeg_destroy_decompress(&m_state); }

  static LibraryMemory& MemoryOf(j_common_ptr state) { return Of(state).m_memory; }

  // A load that is stopped breaks off inside the library too.
  template <class Calls>
  void Run(const Calls& calls) {
    try {
      m_trap.Run(calls);
    } catch (const Error&) {
      if (m_stopped) throw Error(kCancelled);
      throw;
    }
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
  // also take. Inks are read so only where none is subsampled, since black darkens every colour: repeated across its
  // blocks, it strays too far from the library's.
  std::optional<JpegFrame> DcFrame() const {
    const jpeg_decompress_struct& s = m_state;
    const bool plain = (s.num_components == 1 && s.jpeg_color_space == JCS_GRAYSCALE) ||
                       (s.num_components == 3 && s.jpeg_color_space == JCS_YCbCr) ||
                       (s.num_components == 4 && (s.jpeg_color_space == JCS_CMYK || s.jpeg_color_space == JCS_YCCK));
    if (!s.progressive_mode || s.arith_code || s.data_precision != 8 || s.scale_denom != 8 || !plain) return {};
    JpegFrame frame{FullSize(), {}, s.jpeg_color_space == JCS_YCCK};
    for (const jpeg_component_info& c : std::span(s.comp_info, s.num_components)) {
      if (s.max_h_samp_factor % c.h_samp_factor != 0 || s.max_v_samp_factor % c.v_samp_factor != 0) return {};
      if (s.num_components == 4 && (c.h_samp_factor != s.max_h_samp_factor || c.v_samp_factor != s.max_v_samp_factor))
        return {};
      frame.components.push_back({c.component_id, c.h_samp_factor, c.v_samp_factor, c.quant_tbl_no,
                                  static_cast<int>(c.width_in_blocks), static_cast<int>(c.height_in_blocks)});
    }
    return frame;
  }

  // Every block of every component takes at least one bit of Huffman code in the scan that starts its coefficients,
  // which for a progressive picture must be a DC scan. An arithmetic code may take far less, so its scans may visit
  // only a number of blocks that grows with the file. The header has been read up to the first scan.
  void RequireDataForBlocks() {
    const jpeg_decompress_struct& s = m_state;
    Require(!s.progressive_mode || s.Ss == 0);
    uint64_t blocks = 0;
    for (const jpeg_component_info& c : std::span(s.comp_info, s.num_components))
      blocks += uint64_t{c.width_in_blocks} * c.height_in_blocks;
    if (s.arith_code) return Require(VisitsWithinAllowance() && blocks <= VisitAllowance());
    const uint64_t unread = m_ranOut ? 0 : m_size - m_position + m_input.bytes_in_buffer;
    Require(blocks <= 8 * unread);
  }

  // Into the caller's rows, in their order.
  void Decode(const PixelRows<uint8_t>& rows) {
    m_state.out_color_space = ColorSpaceOf(rows.order);
    m_decoding = true;
    Run([&] {
      jpeg_start_decompress(&m_state);
      for (ptrdiff_t y = 0; y < rows.size.height; ++y) {
        JSAMPROW row = rows.top + y * rows.stride;
        jpeg_read_scanlines(&m_state, &row, 1);
      }
    });
  }

  // At 8 bits for grey and 24 for colour. Inks come as they are stored, four bytes a pixel, and are mixed a row at a
  // time. The coefficients of a picture of several scans are charged ahead of the picture, so that one whose
  // coefficients the load cannot bear is refused as unreadable before its picture is made.
  void Decode(RowTarget& target, Size size) {
    const bool inks = HasInks();
    if (!inks) m_state.out_color_space = IsGrey() ? JCS_GRAYSCALE : JCS_EXT_RGB;
    HeldBytes inked(inks ? 4 * static_cast<size_t>(size.width) : 0);
    Charge coefficients;
    Require(coefficients.TryResize(LibraryMemory::CoefficientBytes(m_state)));
    target.Begin(size, IsGrey() ? 8 : 24, IsGrey() ? GreyPalette() : Palette());
    coefficients.Reset();
    m_decoding = true;
    Run([&] { jpeg_start_decompress(&m_state); });
    Require(m_state.output_width == static_cast<JDIMENSION>(size.width) &&
                m_state.output_height == static_cast<JDIMENSION>(size.height),
            kBadArgument);
    for (int y = 0; y < size.height; ++y) {
      const std::span<uint8_t> pixels = target.Row(y);
      JSAMPROW row = inks ? inked.data() : pixels.data();
      Run([&] { jpeg_read_scanlines(&m_state, &row, 1); });
      if (inks) MixInks(inked, pixels);
      target.Done(y);
    }
  }

 private:
  // An arithmetic decoder takes zeros for what is missing, and so never says that data ran short. Where the file ends
  // before the last row of a sequential scan or of a DC scan's first pass, its data could not fill the picture; the end
  // of the file anywhere else ends the picture, as for a Huffman code. The decoder may read on past its last row's
  // data, so that row is not counted.
  bool RowsStillDue() const {
    const bool starts = !m_state.progressive_mode || (m_state.Ss == 0 && m_state.Ah == 0);
    return starts && m_state.input_iMCU_row + 1 < m_state.total_iMCU_rows;
  }

  // A missing end mark harms nothing, so one is supplied. If pixels were still due, the library says so in a warning.
  void Refill() {
    static constexpr uint8_t kEndMark[] = {0xFF, JPEG_EOI};
    const auto count = static_cast<size_t>(std::min<uint64_t>(m_size - m_position, m_buffer.size()));
    if (!m_source.ReadAt(m_position, std::span(m_buffer).first(count))) m_trap.Spring();
    m_position += count;
    m_ranOut = count == 0;
    if (m_ranOut && m_decoding && m_state.arith_code && RowsStillDue()) m_trap.Spring();
    m_input.next_input_byte = m_ranOut ? kEndMark : m_buffer.data();
    m_input.bytes_in_buffer = m_ranOut ? sizeof kEndMark : count;
  }

  void Skip(size_t count) {
    const size_t buffered = std::min(count, m_input.bytes_in_buffer);
    m_input.next_input_byte += buffered;
    m_input.bytes_in_buffer -= buffered;
    m_position = std::min(m_position + count - buffered, m_size);
  }

  // Counts the blocks of a scan once, as it begins.
  bool VisitsWithinAllowance() {
    if (std::exchange(m_countedScan, m_state.input_scan_number) == m_state.input_scan_number) return true;
    for (const jpeg_component_info* c : std::span(m_state.cur_comp_info, m_state.comps_in_scan))
      m_visits += uint64_t{c->width_in_blocks} * c->height_in_blocks;
    return m_visits <= VisitAllowance();
  }

  uint64_t VisitAllowance() const { return kVisitsWithoutData + kVisitsPerByte * m_size; }

  // An AC band of a component whose DC scan has not come breaks the standard, which the library only warns of.
  static void OnMessage(j_common_ptr state, int) {
    Decoder& self = Of(state);
    const jpeg_error_mgr& error = *state->err;
    const bool acBeforeDc =
        error.msg_code == JWRN_BOGUS_PROGRESSION && self.m_state.Ss != 0 && error.msg_parm.i[1] == 0;
    if ((error.msg_code == JWRN_HIT_MARKER && self.m_ranOut) || acBeforeDc) self.m_trap.Spring();
  }

  static void OnProgress(j_common_ptr state) {
    Decoder& self = Of(state);
    self.m_stopped = LoadStopped();
    if (self.m_stopped || self.m_state.input_scan_number > kMostJpegScans) self.m_trap.Spring();
    if (self.m_state.arith_code && !self.VisitsWithinAllowance()) self.m_trap.Spring();
  }

  ByteSource& m_source;
  uint64_t m_size;
  uint64_t m_position = 0;
  bool m_ranOut = false;
  bool m_decoding = false;
  bool m_stopped = false;
  LibraryMemory m_memory;
  int m_countedScan = 0;
  uint64_t m_visits = 0;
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

}  // namespace

Dimensions GetJPEGDimensions(ByteSource& source) {
  const Decoder decoder(source);
  return {decoder.FullSize(), decoder.IsGrey() ? ColorKind::kIndexed : ColorKind::kTrueColor, decoder.Resolution()};
}

Image ReadJPEG(ByteSource& source, std::optional<Size> box) {
  Decoder decoder(source);
  decoder.RequireDataForBlocks();
  const Size full = decoder.FullSize();
  const Size fit = box ? FitIntoBox(full, *box) : full;
  const Size size = box ? decoder.ReduceTo(fit) : full;
  if (const std::optional<JpegFrame> frame = decoder.DcFrame()) {
    if (std::optional<Image> reduced = ReadDcScans(source, *frame)) return std::move(*reduced);
  }
  const uint64_t pictureBytes = uint64_t{RowBytes(size.width, decoder.IsGrey() ? 8 : 24)} * size.height;
  if (!box || pictureBytes <= LargestBlock() / kShareForScaledPicture) {
    PictureRows picture;
    decoder.Decode(picture, size);
    return std::move(picture).Take();
  }
  ReducingRows reduced(fit);
  decoder.Decode(reduced, size);
  return std::move(reduced).Take();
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
