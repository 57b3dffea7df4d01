/*
 * Reads and writes picture files, Targa by its own code and the other formats through the Windows
 * Imaging Component. Loading chooses the decoder by the file's extension, and both decoders end in
 * Picture's check that bytes and size agree. Saving chooses by format name and encodes the whole
 * file in memory before SaveFile opens the target, so a failed encoding leaves an existing file
 * untouched. LoadFile and SaveFile also carry the message files.
 */
#include "standins/host/picture_file.h"

#include <windows.h>
#include <shlwapi.h>
#include <wincodec.h>

#include "framework/com.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"

namespace standin {
namespace {

constexpr uint8_t kTargaPlain = 2, kTargaPacked = 10, kTargaTopDown = 0x20;

// Unpacks run-length packets until there are `size` bytes or the data ends. The result may be
// shorter or longer than asked for; AssignBytes then refuses it.
Bytes UnpackTarga(ByteReader& reader, size_t pixelSize, size_t size) {
  ByteWriter pixels;
  while (reader.Ok() && pixels.Size() < size) {
    const uint8_t packet = reader.Byte();
    // The low seven bits hold the count less one, the top bit marks a run. 0x83 repeats the one
    // pixel that follows four times; 0x02 is followed by three separate pixels.
    const size_t count = (packet & 0x7F) + 1;
    const bool run = packet & 0x80;
    const ByteSpan bytes = reader.Take(run ? pixelSize : count * pixelSize);
    for (size_t i = 0; i < (run ? count : 1); ++i) pixels.Append(bytes);
  }
  return pixels.Take();
}

void DecodeTarga(ByteSpan file, Picture& into) {
  ByteReader reader(file);
  const uint8_t idLength = reader.Byte(), hasPalette = reader.Byte(), type = reader.Byte();
  // Passes over the palette description and the image origin, which are not used.
  reader.Seek(12);
  const int width = reader.Little<uint16_t>(), height = reader.Little<uint16_t>();
  const uint8_t depth = reader.Byte(), descriptor = reader.Byte();
  // The optional id text stands between the 18-byte header and the pixels.
  reader.Skip(idLength);
  if (hasPalette || (type != kTargaPlain && type != kTargaPacked) || (depth != 24 && depth != 32))
    throw std::runtime_error("Not a true-colour Targa file");
  const std::string_view format = depth == 32 ? "BGRA" : "BGR";
  const size_t size = format.size() * width * height;
  if (type == kTargaPlain)
    into.AssignBytes(width, height, format, reader.Take(size));
  else
    into.AssignBytes(width, height, format, UnpackTarga(reader, format.size(), size));
  // Targa rows run from the bottom up unless this bit is set, while Picture's run from the top
  // down.
  if (!(descriptor & kTargaTopDown)) into.Flip();
}

Bytes EncodeTarga(const Picture& picture) {
  ByteWriter file;
  file.Zeros(2).Byte(kTargaPlain).Zeros(9).Little<uint16_t>(picture.width).Little<uint16_t>(picture.height);
  return file.Byte(32).Byte(8).Append(picture.Flipped().ToBytes("BGRA")).Take();
}

ComPtr<IWICImagingFactory> Codecs() {
  auto factory = CreateInstance<IWICImagingFactory>(CLSID_WICImagingFactory);
  if (!factory) throw COleException(REGDB_E_CLASSNOTREG);
  return factory;
}

ComPtr<IStream> MemoryStream(ByteSpan bytes) {
  // SHCreateMemStream copies the bytes, so the stream does not depend on the caller's buffer. The
  // reference it returns is taken over, not added to.
  return ComPtr<IStream>::Adopt(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
}

Bytes Contents(IStream* stream) {
  ULARGE_INTEGER size;
  ThrowIfFailed(IStream_Size(stream, &size));
  Bytes bytes(size.LowPart);
  // After encoding, the stream's position is no longer at the start, so reading has to go back
  // there first.
  ThrowIfFailed(IStream_Reset(stream));
  ThrowIfFailed(stream->Read(bytes.data(), size.LowPart, nullptr));
  return bytes;
}

Picture Decode(ByteSpan file) {
  // Declared before the interfaces, so that they are all released before the apartment object is
  // destroyed. Encode keeps the same order.
  const ComApartment apartment;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> source;
  ThrowIfFailed(Codecs()->CreateDecoderFromStream(MemoryStream(file).Get(), nullptr, {}, decoder.Put()));
  // Of a file with several images, only the first is read.
  ThrowIfFailed(decoder->GetFrame(0, frame.Put()));
  // Brings whatever the file stores, such as palette or grey images, to four bytes per pixel, on
  // which the buffer size and the row length below rely.
  ThrowIfFailed(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), source.Put()));
  UINT width = 0, height = 0;
  ThrowIfFailed(source->GetSize(&width, &height));
  Bytes pixels(4 * width * height);
  ThrowIfFailed(source->CopyPixels(nullptr, 4 * width, static_cast<UINT>(pixels.size()), pixels.data()));
  return Picture::FromBytes(width, height, "BGRA", pixels);
}

void EncodeFrame(IWICBitmapFrameEncode* frame, const Picture& picture, bool alpha) {
  WICPixelFormatGUID format = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
  Bytes pixels = picture.ToBytes(alpha ? "BGRA" : "BGR");
  const auto size = static_cast<UINT>(pixels.size());
  ThrowIfFailed(frame->Initialize(nullptr));
  ThrowIfFailed(frame->SetSize(picture.width, picture.height));
  ThrowIfFailed(frame->SetPixelFormat(&format));
  // ToBytes leaves no padding, so size / height is the row length: 100 by 50 pixels as BGR give
  // 15000 / 50 = 300. The height is not 0, because SavePicture turns empty pictures away.
  ThrowIfFailed(frame->WritePixels(picture.height, size / picture.height, size, pixels.data()));
  ThrowIfFailed(frame->Commit());
}

Bytes Encode(const Picture& picture, REFGUID container) {
  const ComApartment apartment;
  const ComPtr<IStream> stream = MemoryStream({});
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ThrowIfFailed(Codecs()->CreateEncoder(container, nullptr, encoder.Put()));
  ThrowIfFailed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
  ThrowIfFailed(encoder->CreateNewFrame(frame.Put(), nullptr));
  // Only TIFF keeps alpha here; JPEG, BMP and PNG are written with 24 bits per pixel.
  EncodeFrame(frame.Get(), picture, container == GUID_ContainerFormatTiff);
  // The frame has to be committed before the encoder, and the stream holds the finished file only
  // after both.
  ThrowIfFailed(encoder->Commit());
  return Contents(stream.Get());
}

Bytes EncodeAs(const Picture& picture, const std::string& format) {
  if (format == "TGA") return EncodeTarga(picture);
  if (format == "JPG") return Encode(picture, GUID_ContainerFormatJpeg);
  if (format == "TIF" || format == "TIFF") return Encode(picture, GUID_ContainerFormatTiff);
  if (format == "BMP") return Encode(picture, GUID_ContainerFormatBmp);
  if (format == "PNG") return Encode(picture, GUID_ContainerFormatPng);
  throw std::runtime_error("Unknown picture format");
}

}  // namespace

Bytes LoadFile(const std::string& path) {
  std::optional<Bytes> contents = ReadWholeFile(path, 256 << 20);
  if (!contents) throw std::runtime_error("Cannot read " + path);
  return std::move(*contents);
}

void SaveFile(const std::string& path, ByteSpan contents) {
  std::optional<CFile> file = CFile::Open(path, CFile::Mode::kCreate);
  if (!file || !file->Write(contents)) throw std::runtime_error("Cannot write " + path);
}

Picture LoadPicture(const std::string& path) {
  Picture picture;
  Bytes file;
  LoadPictureInto(path, picture, file);
  return picture;
}

// The caller owns both buffers and can pass them again for the next file. Resizing keeps the
// memory of `file`, and a Targa is decoded into the memory of `into`; the other formats replace
// `into` with a new picture.
void LoadPictureInto(const std::string& path, Picture& into, Bytes& file) {
  std::optional<CFile> opened = CFile::Open(path);
  const uint64_t size = opened ? opened->Size() : 0;
  // The limit is 256 MiB, tested before memory is set aside for the contents.
  if (!opened || size > 256 << 20) throw std::runtime_error("Cannot read " + path);
  file.resize(size);
  if (!opened->ReadAt(0, file)) throw std::runtime_error("Cannot read " + path);
  if (HasExtension(path, ".tga"))
    DecodeTarga(file, into);
  else
    into = Decode(file);
}

// Without a format the extension decides: "a.jpg" gives "jpg", compared as "JPG". Answers false
// for an empty picture, for an error while encoding or writing, and for cutShort, although half
// the file has then been written.
bool SavePicture(const Picture& picture, const std::string& path, std::string format, bool cutShort) {
  if (format.empty()) format = TrimLeft(GetExtension(path), ".");
  return !picture.Empty() && GuardQuietly([&] {
    const Bytes file = EncodeAs(picture, ToUpper(format));
    SaveFile(path, cutShort ? ByteSpan(file).first(file.size() / 2) : ByteSpan(file));
  }) && !cutShort;
}

}  // namespace standin
