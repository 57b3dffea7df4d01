// Readers of a still server's replies. Each is fed the bytes as they come, in pieces of any size. Feed answers true
// once the reply is complete, and from then on takes nothing more. It raises BadReply at a text or a picture that is
// beyond all reason, so that neither memory nor time is the server's to spend.
#pragma once

#include <stdexcept>

#include "framework/bytes.h"
#include "imagekit/image.h"
#include "stores/tavrix/file_info.h"

struct BadReply : std::runtime_error {
  BadReply() : runtime_error("The Tavrix's reply cannot be used.") {}
};

// Whether we would take a still of that size from a server, or make one for it.
bool IsStillSize(imagekit::Size size);

// Cuts a reply into the pieces between its delimiters.
class PieceReader {
 public:
  explicit PieceReader(size_t longestReply) : m_room(longestReply) {}

  // The text up to the delimiter, which is passed over. Nothing when the packet ends first.
  std::optional<std::string> ReadUpTo(char delimiter, ByteReader& packet);
  // Goes on until there is one piece for each of the delimiters; true when they have all come.
  bool ReadPieces(std::string_view delimiters, ByteReader& packet);
  const std::string& Piece(size_t index) const { return m_pieces[index]; }

 private:
  size_t m_room;
  std::string m_text;
  std::vector<std::string> m_pieces;
};

// Two lines of numbers that mean nothing to us, and a line of names.
class ListReply {
 public:
  // The thumbnail pane holds no more.
  static constexpr size_t kMostRecords = 65535;

  bool Feed(ByteReader& packet);
  // A last name that no TAB follows is not among them.
  CTavrixFileArray Records() const;

 private:
  PieceReader m_reader{1 << 20};
};

// A line with a number, a line that tells the kind, and as many lines of key and value as that kind has.
class RecordReply {
 public:
  explicit RecordReply(CTavrixFileInfo listed = {}) : m_record(std::move(listed)) {}

  bool Feed(ByteReader& packet);
  const CTavrixFileInfo& Record() const { return m_record; }

 private:
  PieceReader m_reader{64 << 10};
  CTavrixFileInfo m_record;
};

// The width, an x, the height and a zero byte.
class ResolutionReply {
 public:
  bool Feed(ByteReader& packet);
  // As the server gave it, whatever that was.
  imagekit::Size Size() const;

 private:
  PieceReader m_reader{256};
};

// A size as in a resolution reply, then red, green, blue and alpha from the top row down.
class ImageReply {
 public:
  bool Feed(ByteReader& packet);

  // Both are 0 until the size has come.
  size_t Received() const { return m_pixels.size(); }
  size_t Expected() const { return m_expected; }
  // Empty when the server announced a side of 0, as it does for a picture that it does not have.
  imagekit::Image TakeImage();

 private:
  void MakeRoom();

  ResolutionReply m_header;
  size_t m_expected = 0;
  Bytes m_pixels;
};

// The zero byte with which the server asks for each step of an upload. Other bytes are passed over.
class UploadReply {
 public:
  // True for each such byte.
  bool Feed(ByteReader& packet) { return m_reader.ReadUpTo('\0', packet).has_value(); }

 private:
  PieceReader m_reader{64 << 10};
};

// Passes over what the server says unasked. It is never complete.
class NoReply {
 public:
  bool Feed(ByteReader& packet);

 private:
  size_t m_room = 1 << 20;
};
