#include "media/clips/avi_file.h"

namespace {

// The library's offsets are signed 32-bit numbers, and it spoils a file that outgrows them.
constexpr uint64_t kLargestFile = 2000 << 20;
constexpr size_t kSampleOverhead = 8 + 1 + 16;  // chunk header, padding and index entry

ComPtr<IAVIFile> Open(const std::string& path, UINT mode) {
  // Left to itself, the library would choose a handler by the file's extension.
  CLSID aviHandler{0x00020000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  IAVIFile* file = nullptr;
  if (FAILED(AVIFileOpen(&file, path.c_str(), mode | OF_SHARE_DENY_WRITE, &aviHandler))) return nullptr;
  return ComPtr<IAVIFile>::Adopt(file);
}

void* Lend(ByteSpan bytes) { return const_cast<uint8_t*>(bytes.data()); }

}  // namespace

ComPtr<IAVIFile> OpenAviFile(const std::string& path) { return Open(path, OF_READ); }

ComPtr<IAVIFile> CreateAviFile(const std::string& path) { return Open(path, OF_CREATE | OF_WRITE); }

bool HoldsSamples(const std::string& path, int count) {
  const ComPtr<IAVIFile> file = OpenAviFile(path);
  ComPtr<IAVIStream> stream;
  return file && SUCCEEDED(AVIFileGetStream(file.Get(), stream.Put(), streamtypeVIDEO, 0)) &&
         AVIStreamLength(stream.Get()) == count;
}

bool MachineHasCodec(DWORD handler) {
  ICINFO codec{sizeof codec};
  return ICInfo(ICTYPE_VIDEO, handler, &codec);
}

HRESULT SampleWriter::SetFormat(ByteSpan header) {
  return AVIStreamSetFormat(m_stream.Get(), 0, Lend(header), static_cast<LONG>(header.size()));
}

HRESULT SampleWriter::Append(ByteSpan sample, bool keyFrame) {
  if (m_fileSize + sample.size() > kLargestFile) return AVIERR_FILEWRITE;
  LONG written = 0;
  const HRESULT status = AVIStreamWrite(m_stream.Get(), m_count, 1, Lend(sample), static_cast<LONG>(sample.size()),
                                        keyFrame ? AVIIF_KEYFRAME : 0, nullptr, &written);
  if (FAILED(status)) return status;
  ++m_count;
  m_fileSize += written + kSampleOverhead;
  return AVIERR_OK;
}
