/*
 * Turns strings, counts, variants and references to objects into a little-endian byte stream and
 * back. Small lengths and indices take a short form, and reserved values announce a longer one.
 * Classes and objects share one numbering from 1 in the order in which they first appear, kept in
 * m_loaded when reading and in m_storedIndices when writing. Reading therefore works only if
 * entries are made in the same order as they were written. Input that does not fit ends in a
 * CArchiveException.
 */
#include "framework/archive.h"

#include "framework/ansi.h"

namespace {

using Cause = CArchiveException::Cause;

// These values are never lengths in their short forms: one byte holds up to 0xFE, and a word after
// it up to 0xFFFD.
constexpr uint8_t kLongerThanByte = 0xFF;
constexpr uint16_t kLongerThanWord = 0xFFFF;
constexpr uint16_t kWideTextMark = 0xFFFE;

// An index below 0x7FFF fits in the tag itself, with the top bit set for a class: object 3 is
// 0x0003, class 3 is 0x8003. The limit also keeps a class index from looking like 0xFFFF, the tag
// of a new class.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kBigIndexTag = 0x7FFF;
constexpr uint16_t kClassBit = 0x8000;
constexpr uint32_t kBigClassBit = 0x8000'0000;

#ifdef _WIN32
std::string Narrow(std::wstring_view text) { return ToAnsi(text); }
std::wstring Widen(std::string_view text) { return ToWide(text); }
#else
// The sanitizers' build has no code page.
std::string Narrow(std::wstring_view text) { return {text.begin(), text.end()}; }
std::wstring Widen(std::string_view text) { return {text.begin(), text.end()}; }
#endif

std::string Utf16ToAnsi(ByteSpan bytes) {
  ByteReader reader(bytes);
  std::wstring text(bytes.size() / 2, L'\0');
  // Read unit by unit, because wchar_t is wider than 16 bits on some platforms. An odd last byte
  // is ignored.
  for (wchar_t& unit : text) unit = reader.Little<uint16_t>();
  return Narrow(text);
}

std::string Describe(Cause cause) {
  if (cause == Cause::kEndOfFile) return "The stored data ends too early";
  if (cause == Cause::kBadIndex) return "The stored data holds a bad reference";
  if (cause == Cause::kBadClass) return "The stored data holds an unexpected object";
  return "The stored data has an unknown version";
}

// An unknown type has to throw: without its size the reader could not find where the next value
// starts.
size_t FixedSizeOf(uint16_t variantType) {
  using enum ArchiveVariant::Type;
  switch (variantType) {
    case kEmpty:
    case kNull: return 0;
    case kByte: return 1;
    case kShort:
    case kBool: return 2;
    case kLong:
    case kFloat:
    case kError: return 4;
    case kDouble:
    case kCurrency:
    case kDate: return 8;
    default: throw CArchiveException(Cause::kBadSchema);
  }
}

}  // namespace

CArchiveException::CArchiveException(Cause cause, const std::string& className)
    : runtime_error(Describe(cause) + (className.empty() ? "." : " (" + className + ").")), m_cause(cause) {}

ArchiveVariant ArchiveVariant::FromLong(int32_t value) { return {kLong, ByteWriter().Little<int32_t>(value).Take()}; }

ArchiveVariant ArchiveVariant::FromDouble(double value) {
  return {kDouble, ByteWriter().Little<uint64_t>(std::bit_cast<uint64_t>(value)).Take()};
}

// The data holds just the UTF-16 units, without length or terminator. WriteVariant adds the
// length.
ArchiveVariant ArchiveVariant::FromText(std::string_view text) {
  ByteWriter units;
  for (const wchar_t unit : Widen(text)) units.Little<uint16_t>(unit);
  return {kText, units.Take()};
}

std::string ArchiveVariant::AsAnsi() const { return Utf16ToAnsi(data); }

// The result is a span and not a copy, so a caller that keeps the bytes has to copy them, as
// ReadVariant does.
ByteSpan CArchive::ReadRaw(uint64_t count) {
  const ByteSpan bytes = m_reader.Take(count);
  if (!m_reader.Ok()) throw CArchiveException(Cause::kEndOfFile);
  return bytes;
}

// Nothing for the mark of UTF-16 text.
std::optional<uint32_t> CArchive::ReadTextLength() {
  // Each reserved value leads on to the next wider field. The bytes FF 2C 01 give 300: the first
  // one says that a word follows, and the word is 0x012C.
  if (const auto length = Read<uint8_t>(); length != kLongerThanByte) return length;
  const auto length = Read<uint16_t>();
  if (length == kWideTextMark) return std::nullopt;
  return length == kLongerThanWord ? Read<uint32_t>() : length;
}

std::string CArchive::ReadString() {
  if (const auto length = ReadTextLength()) return std::string(AsText(ReadRaw(*length)));
  // After the mark a second length follows, now counted in UTF-16 units. A second mark in its
  // place is refused.
  const auto units = ReadTextLength();
  if (!units) throw CArchiveException(Cause::kEndOfFile);
  // Widened before doubling, since a count of 0x80000000 units would wrap to zero in 32 bits.
  return Utf16ToAnsi(ReadRaw(uint64_t{*units} * 2));
}

void CArchive::WriteString(std::string_view text) {
  if (text.size() < kLongerThanByte) {
    m_writer.Little<uint8_t>(text.size());
  } else if (text.size() < kWideTextMark) {
    // Stops short of 0xFFFE, which a reader would take for the mark of UTF-16 text. A text of
    // 65534 bytes therefore already gets the 32-bit length.
    m_writer.Byte(kLongerThanByte).Little<uint16_t>(text.size());
  } else {
    m_writer.Byte(kLongerThanByte).Little<uint16_t>(kLongerThanWord).Little<uint32_t>(text.size());
  }
  WriteRaw(AsBytes(text));
}

// The count is checked against the bytes that are left, so a damaged one fails here and not in a
// caller's loop or allocation.
size_t CArchive::ReadCount() {
  uint32_t count = Read<uint16_t>();
  if (count == kLongerThanWord) count = Read<uint32_t>();
  // Whatever is counted takes at least a byte.
  if (count > Remaining()) throw CArchiveException(Cause::kEndOfFile);
  return count;
}

void CArchive::WriteCount(size_t count) {
  // A count of 65535 is itself the reserved value and takes the long form.
  if (count < kLongerThanWord) return Write<uint16_t>(count);
  m_writer.Little<uint16_t>(kLongerThanWord).Little<uint32_t>(count);
}

ArchiveVariant CArchive::ReadVariant() {
  const auto type = Read<uint16_t>();
  // The stored length of a text is in bytes, not in units. Other types carry no length, so theirs
  // follows from the type.
  const ByteSpan data = ReadRaw(type == ArchiveVariant::kText ? Read<uint32_t>() : FixedSizeOf(type));
  return {type, {data.begin(), data.end()}};
}

void CArchive::WriteVariant(const ArchiveVariant& value) {
  Write<uint16_t>(value.type);
  if (value.type == ArchiveVariant::kText) Write<uint32_t>(value.data.size());
  // For a type other than text the data must have exactly the size that FixedSizeOf gives, or the
  // reader loses its place.
  WriteRaw(value.data);
}

void CArchive::TransferField(std::vector<std::string>& texts) {
  if (m_loading) {
    // Old contents are dropped first. If the data ends early, the exception leaves the texts read
    // so far in the vector.
    texts.clear();
    for (size_t left = ReadCount(); left > 0; --left) texts.push_back(ReadString());
  } else {
    WriteCount(texts.size());
    for (const std::string& text : texts) WriteString(text);
  }
}

void CArchive::MapClass(const ArchiveClass& type) {
  // An entry without an object stands for a class; LoadedEntry and ReadReference tell the two
  // apart by that.
  if (m_loading) return m_loaded.push_back({&type, nullptr});
  m_storedIndices[&type] = ++m_lastStoredIndex;
}

// There are three results. No value means that a new object's contents come next and the caller
// has to read them. A null pointer is a stored null. Any other pointer is an object read earlier.
std::optional<std::shared_ptr<void>> CArchive::ReadReference(const ArchiveClass& expected) {
  const auto tag = Read<uint16_t>();
  if (tag == kNewClassTag) {
    ReadNewClass(expected);
    return std::nullopt;
  }
  const uint32_t reference = tag == kBigIndexTag ? Read<uint32_t>() : tag;
  if (reference == 0) return std::shared_ptr<void>();

  // The bit that marks a class sits at the top of whichever form was used, so it is chosen by the
  // tag and masked off to get the index.
  const uint32_t classBit = tag == kBigIndexTag ? kBigClassBit : kClassBit;
  const Entry& entry = LoadedEntry(reference & ~classBit, reference & classBit, expected);
  // The reference named a known class, so another object of that class follows.
  if (!entry.object) return std::nullopt;
  return entry.object;
}

void CArchive::ReadNewClass(const ArchiveClass& expected) {
  const auto schema = Read<uint16_t>();
  // The schema, the length of the name and the name must be read in the order in which
  // WriteNewClass puts them.
  if (AsText(ReadRaw(Read<uint16_t>())) != expected.name) throw CArchiveException(Cause::kBadClass);
  if (schema != expected.schema) throw CArchiveException(Cause::kBadSchema, std::string(expected.name));
  MapClass(expected);
}

const CArchive::Entry& CArchive::LoadedEntry(uint32_t index, bool isClass, const ArchiveClass& expected) const {
  // Indices start at 1, because 0 is the null reference.
  if (index == 0 || index > m_loaded.size()) throw CArchiveException(Cause::kBadIndex);
  const Entry& entry = m_loaded[index - 1];
  // Classes are compared by address, so each must be described by one ArchiveClass object that
  // outlives the archive's use of it. The entry must also be of the sort that the class bit
  // claims.
  if (entry.type != &expected || isClass != !entry.object) throw CArchiveException(Cause::kBadClass);
  return entry;
}

// True tells the caller to write the object's contents next. For two objects of a new class, the
// class gets index 1 and the first object 2; the second is written as 0x8001 and gets 3. Writing
// the first again gives just 0x0002.
bool CArchive::WriteReference(const ArchiveClass& type, const void* object) {
  if (!object || m_storedIndices.contains(object)) {
    WriteIndex(object ? m_storedIndices[object] : 0, false);
    return false;
  }
  m_storedIndices.contains(&type) ? WriteIndex(m_storedIndices[&type], true) : WriteNewClass(type);
  // Numbered before its contents are written, so an object that refers back to itself is stored as
  // an index and does not recurse forever.
  m_storedIndices[object] = ++m_lastStoredIndex;
  return true;
}

void CArchive::WriteNewClass(const ArchiveClass& type) {
  m_writer.Little<uint16_t>(kNewClassTag).Little<uint16_t>(type.schema).Little<uint16_t>(type.name.size());
  WriteRaw(AsBytes(type.name));
  // The class takes its index before the object that follows, just as ReadNewClass enters it
  // before the object.
  MapClass(type);
}

void CArchive::WriteIndex(uint32_t index, bool isClass) {
  // 0x7FFE is the last index in the short form. 0x7FFF is written as the tag 0x7FFF and then as 32
  // bits, with the class bit moved to the top of those.
  if (index < kBigIndexTag) return Write<uint16_t>(index | (isClass ? kClassBit : 0));
  m_writer.Little<uint16_t>(kBigIndexTag).Little<uint32_t>(index | (isClass ? kBigClassBit : 0));
}
