/*
 * Feeds archives spelled out in hex to CArchive and CPropertyManager and compares what is read and
 * what is stored. Load turns hex into a manager, which holds containers, which hold sets of named
 * values; FirstSet goes straight to the set the tests fill. The hex strings build on one another,
 * so a test appends just the bytes it is about. Damaged input must raise a CArchiveException with
 * the matching cause.
 */
#include "media/tags/custom_properties.h"

#include <gtest/gtest.h>

#include "framework/text.h"
#include "tests/support/scratch.h"

namespace {

using Cause = CArchiveException::Cause;

// A manager with the container "c", named "n" and of type 30, which holds the set "KRX Properties".
const std::string kContainer = "01 00 00 00 01 00 01 63 01 80 01 00 00 00 01 6E 1E 00 00 00 ";
// Classes appear by index alone, with the high bit set: 01 80 for the container, 03 80 for the
// set, 05 80 for a value. Objects are numbered from 6, so the container is 6, the set 7 and the
// first value 8.
const std::string kSet = kContainer + "01 00 0E 4B 52 58 20 50 72 6F 70 65 72 74 69 65 73 03 80 ";
// That set in version 1, with the one value "a|b".
const std::string kValue = kSet + "01 00 00 00 01 00 03 61 7C 62 05 80 ";

CPropertyManager Load(const std::string& hex) {
  CPropertyManager manager;
  manager.LoadFromPayload(Hex(hex));
  return manager;
}

// Needs a container with a set in it; the reference is good only while the manager lives.
const CCustProps& FirstSet(const CPropertyManager& manager) { return *manager.GetAt(0)->value->GetAt(0)->value; }

Bytes StoredBy(const CArchive& archive) { return {archive.Stored().begin(), archive.Stored().end()}; }

}  // namespace

TEST(Archive, PrefixesTextsAndCountsByTheirSize) {
  // Lengths below 255 take one byte, FF announces a 16-bit length and FF FF FF a 32-bit one.
  // 0xFFFE already takes the long form, because FF FE FF opens a UTF-16 text such as the one read
  // below.
  const std::pair<size_t, const char*> cases[] = {
      {0, "00"}, {254, "FE"}, {255, "FF FF 00"}, {0xFFFD, "FF FD FF"}, {0xFFFE, "FF FF FF FE FF 00 00"}};
  for (const auto& [length, prefix] : cases) {
    const std::string text(length, 'x');
    const Bytes stored = ByteWriter().Append(Hex(prefix)).Append(AsBytes(text)).Take();
    CArchive archive;
    archive.WriteString(text);
    EXPECT_EQ(StoredBy(archive), stored);
    EXPECT_EQ(CArchive(stored).ReadString(), text);
  }
  EXPECT_EQ(CArchive(Hex("FF FE FF 02 68 00 E9 00")).ReadString(), "h\xE9");

  CArchive archive;
  std::vector<std::string> texts{"a", ""};
  archive.Transfer(texts);
  archive.WriteCount(65535);
  EXPECT_EQ(StoredBy(archive), Hex("02 00 01 61 00 FF FF FF FF 00 00"));
}

TEST(Archive, NamesAClassAndAnObjectOnce) {
  CCustProps first, second;
  CArchive archive;
  for (CCustProps* set : {&first, &second, &first}) archive.WriteObject(set);
  // The first object spells out its class, which becomes index 1, and is itself 2. The second
  // names the class as 01 80, and the third write, the first object again, is just 02 00.
  const Bytes stored =
      Hex("FF FF 01 00 0A 00 43 43 75 73 74 50 72 6F 70 73 02 00 00 00 00 00 01 80 02 00 00 00 00 00 02 00");
  EXPECT_EQ(StoredBy(archive), stored);

  CArchive loading(stored);
  const auto loaded = loading.ReadObject<CCustProps>();
  EXPECT_NE(loading.ReadObject<CCustProps>(), loaded);
  EXPECT_EQ(loading.ReadObject<CCustProps>(), loaded);
}

TEST(CustomProperties, GetTheirPresentNames) {
  const CPropertyManager manager = Load(kValue + "01 00 00 00 00 00 00 00 01 7C 01 7C 01 74");
  const CPropertyContainer& container = *manager.GetAt(0)->value;
  EXPECT_EQ(container.name, "n");
  EXPECT_EQ(container.type, 30);
  EXPECT_EQ(container.GetAt(0)->name, "Morvek.Tamso.KRX.Engine.1::KRX Properties");
  const auto& [name, property] = *FirstSet(manager).GetAt(0);
  EXPECT_EQ(name + property->firstText + property->secondText + property->value.AsAnsi(), "a.b..t");
}

TEST(CustomProperties, AreReadInEveryVersionAndStoredInTheLast) {
  // Version 1 keeps the value as text with a number for its kind: 1 turns "42" into a long, 2
  // turns "2.5" into a double, and 7 leaves the value empty.
  const std::pair<const char*, const char*> cases[] = {
      {"01 00 00 00 01 00 00 00 00 00 02 34 32", "03 00 03 00 2A 00 00 00"},
      {"01 00 00 00 02 00 00 00 00 00 03 32 2E 35", "05 00 05 00 00 00 00 00 00 00 04 40"},
      {"01 00 00 00 07 00 00 00 00 00 01 78", "00 00 00 00"},
      {"02 00 00 00 00 00 00 00 00 00 08 00 02 00 00 00 78 00", "08 00 08 00 02 00 00 00 78 00"},
      {"03 00 00 00 00 00 00 00 00 00 0B 00 0B 00 FF FF", "0B 00 0B 00 FF FF"},
      {"03 00 00 00 00 00 00 00 00 00 10 20 03 00 00 00 01 02 03", "10 20 03 00 00 00 01 02 03"}};
  for (const auto& [read, value] : cases) {
    CArchive archive;
    FirstSet(Load(kValue + read)).GetAt(0)->value->Serialize(archive);
    // The first ten bytes, thirty characters of hex, hold the version, the kind and two empty
    // texts. Cutting from the third character puts 03 in place of the version's low byte and
    // expects the rest as it was read.
    EXPECT_EQ(StoredBy(archive), Hex("03" + std::string(read).substr(2, 28) + value)) << read;
  }
}

// The dialog shows them as the host's hash table holds them: 17 buckets, the newest first within one, and a key that
// comes again keeps its place. The hash takes the characters as signed, which sends "\xE9x" to bucket 8, not 6.
TEST(CustomProperties, AreEnumeratedInTheOrderOfTheHostsHashTable) {
  const auto value = [](const char* keyHex, int number) {
    return std::string(keyHex) + " 05 80 03 00 00 00 00 00 00 00 00 00 03 00 03 00 " + Format("%02X", number) +
           " 00 00 00 ";
  };
  // The buckets: a 12, K 7, r 12, ab 1.
  const CPropertyManager manager =
      Load(kSet + "02 00 00 00 06 00 " + value("01 61", 1) + value("01 4B", 2) + value("01 72", 3) +
           value("02 61 62", 4) + value("02 E9 78", 5) + value("01 61", 6));
  std::vector<std::pair<std::string, int32_t>> seen;
  for (const auto& [name, property] : FirstSet(manager)) seen.emplace_back(name, property->value.AsLong());
  const std::vector<std::pair<std::string, int32_t>> expected{{"ab", 4}, {"K", 2}, {"\xE9x", 5}, {"r", 3}, {"a", 6}};
  EXPECT_EQ(seen, expected);
}

TEST(CustomProperties, ShareAnObjectNamedTwiceAndSkipANullOne) {
  // "b" has the null tag 00 00 and adds no entry. "c" uses the long form, FF 7F and a 32-bit
  // index, to name object 8, the value of "a".
  const CPropertyManager manager = Load(
      kSet + "02 00 00 00 03 00 01 61 05 80 02 00 00 00 00 00 00 00 00 00 00 00 01 62 00 00 01 63 FF 7F 08 00 00 00");
  const CCustProps& set = FirstSet(manager);
  ASSERT_EQ(set.GetCount(), 2u);
  EXPECT_EQ(set.GetAt(0)->value, set.GetAt(1)->value);
}

TEST(CustomProperties, ThatAreDamagedRaiseTheirCause) {
  // A count beyond the bytes present, such as 0x7FFFFFFF containers, ends as kEndOfFile. Index 9
  // was never given out, and 01 80 names the container's class where a set belongs.
  const std::pair<std::string, Cause> cases[] = {
      {"02 00 00 00 00 00", Cause::kBadSchema},
      {"01 00 00 00 01 00 00 01 80 02 00 00 00", Cause::kBadSchema},
      {kValue + "04 00 00 00", Cause::kBadSchema},
      {"01 00 00 00 FF FF FF FF FF 7F", Cause::kEndOfFile},
      {kValue + "03 00 00 00 00 00 00 00 00 00 10 20 FF FF FF FF", Cause::kEndOfFile},
      {kContainer + "01 00 00 09 00", Cause::kBadIndex},
      {kContainer + "01 00 00 06 00", Cause::kBadClass},  // the container within itself
      {kContainer + "01 00 00 01 80", Cause::kBadClass},
      {kContainer + "01 00 00 FF FF 01 00 01 00 58", Cause::kBadClass}};
  for (const auto& [hex, cause] : cases) {
    try {
      Load(hex);
      ADD_FAILURE() << hex;
    } catch (const CArchiveException& error) {
      EXPECT_EQ(error.GetCause(), cause) << hex;
    }
  }
}
