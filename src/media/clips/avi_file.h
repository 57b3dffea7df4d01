// Owners for what the AVI file library hands out. They stay on the thread that made them.
#pragma once

#include <windows.h>
#include <vfw.h>

#include <string>

#include "framework/com.h"

// Makes the library, and COM under it, ready on this thread. It must outlive the files and streams.
class AviLibrary {
 public:
  AviLibrary() { AVIFileInit(); }
  AviLibrary(const AviLibrary&) = delete;
  ~AviLibrary() { AVIFileExit(); }

 private:
  ComApartment m_apartment;
};

// Null on failure. Nobody can write to a file while it is open.
ComPtr<IAVIFile> OpenAviFile(const std::string& path);
ComPtr<IAVIFile> CreateAviFile(const std::string& path);

// The library writes a file's headers and index when it is released, and tells nobody when that fails.
bool HoldsSamples(const std::string& path, int count);

bool MachineHasCodec(DWORD handler);

// Appends samples to a stream of a new file.
class SampleWriter {
 public:
  explicit SampleWriter(ComPtr<IAVIStream> stream) : m_stream(std::move(stream)) {}

  HRESULT SetFormat(ByteSpan header);
  HRESULT Append(ByteSpan sample, bool keyFrame);
  int Count() const { return m_count; }

 private:
  ComPtr<IAVIStream> m_stream;
  LONG m_count = 0;
  uint64_t m_fileSize = 0;
};
