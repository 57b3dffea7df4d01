#include "stores/tavrix/replies.h"

#include <algorithm>
#include <utility>

#include "framework/text.h"

using namespace std::string_view_literals;

namespace {

constexpr size_t kPixelBytes = 4;
constexpr uint64_t kLargestStill = 160 << 20;  // room for 7680 x 4320
constexpr size_t kLongestName = 255;

// A record's first line ends at CR LF. Every other is a key up to TAB, a value up to CR, and whatever precedes the LF.
std::string RecordDelimiters(size_t keyedLines) {
  std::string delimiters = "\r\n";
  while (keyedLines-- > 0) delimiters += "\t\r\n";
  return delimiters;
}

constexpr size_t ValuePiece(size_t keyedLine) { return 2 + 3 * keyedLine + 1; }

uint64_t StillBytes(imagekit::Size size) { return uint64_t{kPixelBytes} * size.width * size.height; }

void Spend(size_t& room, size_t count) {
  if (count > room) throw BadReply();
  room -= count;
}

}  // namespace

bool IsStillSize(imagekit::Size size) {
  return size.width > 0 && size.height > 0 && size.FitsIn({imagekit::kLongestSide, imagekit::kLongestSide}) &&
         StillBytes(size) <= kLargestStill;
}

std::optional<std::string> PieceReader::ReadUpTo(char delimiter, ByteReader& packet) {
  while (packet.Remaining() > 0) {
    Spend(m_room, 1);
    const char c = static_cast<char>(packet.Byte());
    if (c == delimiter) return std::exchange(m_text, {});
    m_text += c;
  }
  return std::nullopt;
}

bool PieceReader::ReadPieces(std::string_view delimiters, ByteReader& packet) {
  while (m_pieces.size() < delimiters.size()) {
    std::optional<std::string> piece = ReadUpTo(delimiters[m_pieces.size()], packet);
    if (!piece) return false;
    m_pieces.push_back(std::move(*piece));
  }
  return true;
}

bool ListReply::Feed(ByteReader& packet) { return m_reader.ReadPieces("\r\n\r\n\r\n", packet); }

CTavrixFileArray ListReply::Records() const {
  const std::string& line = m_reader.Piece(4);
  const size_t count = std::ranges::count(line, '\t');
  if (count > kMostRecords) throw BadReply();
  const std::vector<std::string> names = Split(line, '\t');
  CTavrixFileArray records(count);
  for (size_t index = 0; index < count; ++index) {
    if (names[index].size() > kLongestName) throw BadReply();
    records[index].SetName(names[index]);
  }
  return records;
}

bool RecordReply::Feed(ByteReader& packet) {
  if (!m_reader.ReadPieces(RecordDelimiters(1), packet)) return false;
  m_record.isMessage = m_reader.Piece(ValuePiece(0)) == kClipKindWord;
  const size_t count = m_record.ValueCount();
  if (!m_reader.ReadPieces(RecordDelimiters(1 + count), packet)) return false;
  m_record.values.resize(count);
  for (size_t index = 0; index < count; ++index) m_record.values[index] = m_reader.Piece(ValuePiece(1 + index));
  m_record.ParseDateTime();
  return true;
}

bool ResolutionReply::Feed(ByteReader& packet) { return m_reader.ReadPieces("x\0"sv, packet); }

imagekit::Size ResolutionReply::Size() const {
  std::string width = m_reader.Piece(0);
  std::erase_if(width, [](char c) { return c == 2 || c == 5; });  // servers send these ahead of the number
  return {LeadingInteger(width), LeadingInteger(m_reader.Piece(1))};
}

bool ImageReply::Feed(ByteReader& packet) {
  if (!m_header.Feed(packet)) return false;
  if (m_expected == 0) MakeRoom();
  const ByteSpan bytes = packet.Take(std::min(packet.Remaining(), m_expected - Received()));
  m_pixels.insert(m_pixels.end(), bytes.begin(), bytes.end());
  return Received() == m_expected;
}

void ImageReply::MakeRoom() {
  const imagekit::Size size = m_header.Size();
  if (size.width == 0 || size.height == 0) return;
  if (!IsStillSize(size)) throw BadReply();
  m_expected = static_cast<size_t>(StillBytes(size));
  m_pixels.reserve(m_expected);
}

imagekit::Image ImageReply::TakeImage() {
  return m_pixels.empty() ? imagekit::Image() : imagekit::Image(std::move(m_pixels), m_header.Size(), 32);
}

bool NoReply::Feed(ByteReader& packet) {
  Spend(m_room, packet.Take(packet.Remaining()).size());
  return false;
}
