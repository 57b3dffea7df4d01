// The byte encoding of the stored archives: custom properties, thumbnail caches and still-server folders.
#pragma once

#include <bit>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/bytes.h"

class CArchiveException : public std::runtime_error {
 public:
  enum class Cause { kEndOfFile, kBadIndex, kBadClass, kBadSchema };

  explicit CArchiveException(Cause cause, const std::string& className = {});
  Cause GetCause() const { return m_cause; }

 private:
  Cause m_cause;
};

// An automation value, kept as its stored bytes so that it is stored again unchanged.
struct ArchiveVariant {
  // The numbers of VARTYPE.
  enum Type : uint16_t {
    kEmpty = 0,
    kNull = 1,
    kShort = 2,
    kLong = 3,
    kFloat = 4,
    kDouble = 5,
    kCurrency = 6,
    kDate = 7,
    kText = 8,
    kError = 10,
    kBool = 11,
    kByte = 17,
    kByteArray = 0x2010,  // has no variant form; its user stores it
  };

  static ArchiveVariant FromLong(int32_t value);
  static ArchiveVariant FromDouble(double value);
  static ArchiveVariant FromText(std::string_view text);

  // Each is for the type of its name.
  int32_t AsLong() const { return ByteReader(data).Little<int32_t>(); }
  double AsDouble() const { return std::bit_cast<double>(ByteReader(data).Little<uint64_t>()); }
  std::string AsAnsi() const;

  uint16_t type = kEmpty;
  Bytes data;
};

// A class whose objects an archive can refer to has one of these as its kArchiveClass, and a Serialize(CArchive&).
struct ArchiveClass {
  std::string_view name;
  uint16_t schema;
};

// Loading raises CArchiveException, and never allocates for more than the bytes that are left.
class CArchive {
 public:
  // For storing.
  CArchive() : m_reader({}), m_loading(false) {}
  // For loading. The bytes must outlive the archive.
  explicit CArchive(ByteSpan bytes) : m_reader(bytes), m_loading(true) {}

  bool IsLoading() const { return m_loading; }
  ByteSpan Stored() const { return m_writer.View(); }
  size_t Remaining() const { return m_reader.Remaining(); }

  // Loads or stores the fields in turn: integers by their size, texts, arrays of texts and variants.
  template <class... Fields>
  void Transfer(Fields&... fields) {
    (TransferField(fields), ...);
  }

  template <std::integral T>
  T Read() {
    return ByteReader(ReadRaw(sizeof(T))).Little<T>();
  }
  template <std::integral T>
  void Write(std::type_identity_t<T> value) {
    m_writer.Little<T>(value);
  }

  ByteSpan ReadRaw(uint64_t count);
  void WriteRaw(ByteSpan bytes) { m_writer.Append(bytes); }
  std::string ReadString();
  void WriteString(std::string_view text);
  size_t ReadCount();
  void WriteCount(size_t count);
  ArchiveVariant ReadVariant();
  void WriteVariant(const ArchiveVariant& value);

  // Gives the class the next index, so that the stream can refer to it without naming it.
  void MapClass(const ArchiveClass& type);

  // The class is checked before a field is read, so objects nest no deeper than their classes do. An object that the
  // stream names twice is shared.
  template <class T>
  std::shared_ptr<T> ReadObject() {
    if (const auto known = ReadReference(T::kArchiveClass)) return std::static_pointer_cast<T>(*known);
    const auto object = std::make_shared<T>();
    m_loaded.push_back({&T::kArchiveClass, object});
    object->Serialize(*this);
    return object;
  }
  template <class T>
  void WriteObject(T* object) {
    if (WriteReference(T::kArchiveClass, object)) object->Serialize(*this);
  }

 private:
  // Without an object it stands for the class.
  struct Entry {
    const ArchiveClass* type;
    std::shared_ptr<void> object;
  };

  template <std::integral T>
  void TransferField(T& value) {
    m_loading ? void(value = Read<T>()) : Write<T>(value);
  }
  void TransferField(std::string& text) { m_loading ? void(text = ReadString()) : WriteString(text); }
  void TransferField(ArchiveVariant& value) { m_loading ? void(value = ReadVariant()) : WriteVariant(value); }
  void TransferField(std::vector<std::string>& texts);

  std::optional<uint32_t> ReadTextLength();

  // Nothing when the fields of a new object follow.
  std::optional<std::shared_ptr<void>> ReadReference(const ArchiveClass& expected);
  void ReadNewClass(const ArchiveClass& expected);
  const Entry& LoadedEntry(uint32_t index, bool isClass, const ArchiveClass& expected) const;

  // Whether the object's fields must follow.
  bool WriteReference(const ArchiveClass& type, const void* object);
  void WriteNewClass(const ArchiveClass& type);
  void WriteIndex(uint32_t index, bool isClass);

  ByteReader m_reader;
  ByteWriter m_writer;
  bool m_loading;
  std::vector<Entry> m_loaded;
  std::map<const void*, uint32_t> m_storedIndices;
  uint32_t m_lastStoredIndex = 0;
};
