/*
 * Tells a picture's format from its bytes. One read of the file's start is compared with a table
 * of signatures, and the first match wins; only when none fits are the header parsers of three
 * further formats tried in turn.
 */
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"

namespace imagekit {
namespace {

using namespace std::string_view_literals;

struct Signature {
  size_t offset;
  // A view with a length, since some signatures contain zero bytes, where a plain C string would
  // end.
  std::string_view text;
  FileType type;
};

constexpr Signature kSignatures[] = {
    {0, "\xFF\xD8\xFF", FileType::kJPEG},  {0, "\x89PNG", FileType::kPNG},      {0, "II*\0"sv, FileType::kTIFF},
    {0, "MM\0*"sv, FileType::kTIFF},       {0, "II+\0"sv, FileType::kTIFF},     {0, "MM\0+"sv, FileType::kTIFF},
    {0, "8BPS", FileType::kPSD},           {0, "BM", FileType::kBMP},           {0, "\xD7\xCD\xC6\x9A", FileType::kWMF},
    {0, "\1\0\x09\0"sv, FileType::kWMF},   {0, "\2\0\x09\0"sv, FileType::kWMF}, {40, " EMF", FileType::kEMF},
    {2048, "PCD_IPI", FileType::kPhotoCD},
};
// Must cover the furthest signature, which ends at 2048 + 7 = 2055.
constexpr size_t kSignatureReach = 2056;

// The dimensions are dropped; any Error or lack of memory counts as no header.
bool HasHeader(Dimensions (*probe)(ByteSource&), ByteSource& source) {
  return Attempt([&] { probe(source); }) == kOk;
}

}  // namespace

FileType GetImageFileType(ByteSource& source) {
  const Bytes start = ReadStart(source, kSignatureReach);
  for (const auto& [offset, text, type] : kSignatures)
    if (offset < start.size() && AsText(start).substr(offset).starts_with(text)) return type;

  // These have no signature worth the name. The header that is hardest to meet by chance comes first.
  if (HasHeader(GetWBMPDimensions, source)) return FileType::kWBMP;
  if (HasHeader(GetTGADimensions, source)) return FileType::kTGA;
  if (HasHeader(GetPCXDimensions, source)) return FileType::kPCX;
  return FileType::kUnknown;
}

}  // namespace imagekit
