/*
 * Loads and stores a tree of properties through an archive: a manager of containers, which hold
 * sets of values. Serialize runs both ways, and each level begins with its own version number.
 * Storing writes the current version, while loading also takes older ones, converting their values
 * and names to the present form. LoadFromMessage finds the payload in a message's tags and passes
 * it to LoadFromPayload, which must register the classes before it can read the tree.
 */
#include "media/tags/custom_properties.h"

#include <cstdlib>

#include "framework/text.h"

namespace {

using Cause = CArchiveException::Cause;

// The lowest int32_t, so that the lower check never fails and only a version newer than the
// current one is refused.
constexpr int32_t kAnyOlder = INT32_MIN;

// Stores the current version, or loads one from `oldest` up to the current.
int32_t TransferVersion(CArchive& archive, int32_t oldest, int32_t current, std::string_view className = {}) {
  // Starts as the current version, which is what storing writes; loading overwrites it. The check
  // below can therefore fail only on loading.
  int32_t version = current;
  archive.Transfer(version);
  if (version < oldest || version > current) throw CArchiveException(Cause::kBadSchema, std::string(className));
  return version;
}

std::string WithDots(std::string text) { return ReplaceAll(text, '|', '.'); }

// The long name differs from the short one, so a name already qualified passes unchanged.
std::string QualifySetName(std::string name) {
  return name == "KRX Properties" ? "Morvek.Tamso.KRX.Engine.1::KRX Properties" : name;
}

// Kinds 0 and 3 to 5 stay text, and those above 5 give an empty variant. For kind 2, "2.5" becomes
// 2.5 and text that does not start with a number becomes 0.
ArchiveVariant VariantFromText(uint32_t kind, const std::string& text) {
  enum : uint32_t { kWholeNumber = 1, kRealNumber = 2, kLastTextKind = 5 };
  if (kind == kWholeNumber) return ArchiveVariant::FromLong(LeadingInteger(text));
  if (kind == kRealNumber) return ArchiveVariant::FromDouble(std::strtod(text.c_str(), nullptr));
  return kind <= kLastTextKind ? ArchiveVariant::FromText(text) : ArchiveVariant();
}

// The type word comes first, and again within the variant form.
ArchiveVariant ReadTypedValue(CArchive& archive) {
  if (archive.Read<uint16_t>() != ArchiveVariant::kByteArray) return archive.ReadVariant();
  const ByteSpan bytes = archive.ReadRaw(archive.Read<uint32_t>());
  // The span owns nothing, so the bytes are copied into the value.
  return {ArchiveVariant::kByteArray, {bytes.begin(), bytes.end()}};
}

// Must mirror ReadTypedValue: byte arrays go as type, length and raw bytes, everything else as
// type and variant.
void WriteTypedValue(CArchive& archive, const ArchiveVariant& value) {
  archive.Write<uint16_t>(value.type);
  if (value.type != ArchiveVariant::kByteArray) return archive.WriteVariant(value);
  archive.Write<uint32_t>(value.data.size());
  archive.WriteRaw(value.data);
}

// By naming the same objects over and over, a few kilobytes could spell a tree of billions of rows. An archive that
// spells its rows out has far fewer of them than bytes.
void CheckRowCount(const CPropertyManager& manager, size_t limit) {
  // Shared sets count each time they are named. With a limit of 4000, containers that all name one
  // set of 99 values add 100 rows each, and the 41st raises. Checking after each container ends
  // the count early.
  uint64_t rows = 0;
  for (const auto& container : manager) {
    for (const auto& set : *container.value) rows += 1 + set.value->GetCount();
    if (rows > limit) throw CArchiveException(Cause::kBadIndex);
  }
}

}  // namespace

void CCustPropVal::Serialize(CArchive& archive) {
  const int32_t version = TransferVersion(archive, kAnyOlder, 3, kArchiveClass.name);
  // These come first in every version, and version 1 needs the kind to make sense of its text.
  archive.Transfer(kind, firstText, secondText);
  if (version == 3) {
    archive.IsLoading() ? void(value = ReadTypedValue(archive)) : WriteTypedValue(archive, value);
  } else if (version == 2) {
    archive.Transfer(value);
  } else if (version == 1) {
    // Version 1 has the value as text: kind 1 with "42" becomes the whole number 42. Storing never
    // gets here, as its version is 3.
    value = VariantFromText(kind, archive.ReadString());
    firstText = WithDots(firstText);
    secondText = WithDots(secondText);
  }
}

void CCustProps::Serialize(CArchive& archive) {
  const int32_t version = TransferVersion(archive, kAnyOlder, 2, kArchiveClass.name);
  // Only names from version 1 have bars to turn into dots; storing uses version 2 and keeps names
  // as they are.
  version == 1 ? SerializeRenamed(archive, WithDots) : CMyMapStringToOb::Serialize(archive);
}

void CPropertyContainer::Serialize(CArchive& archive) {
  TransferVersion(archive, 1, 1);
  archive.Transfer(name, type);
  SerializeRenamed(archive, QualifySetName);
}

void CPropertyManager::Serialize(CArchive& archive) {
  // Versions 0 and 1 are read alike.
  TransferVersion(archive, 0, 1);
  CMyMapStringToOb::Serialize(archive);
}

void CPropertyManager::LoadFromPayload(ByteSpan payload) {
  CArchive archive(payload);
  // The host numbers its classes like this, repetitions included.
  for (const ArchiveClass* type :
       {&CPropertyContainer::kArchiveClass, &CCustProps::kArchiveClass, &CCustProps::kArchiveClass,
        &CPropertyContainer::kArchiveClass, &CCustPropVal::kArchiveClass}) {
    archive.MapClass(*type);
  }
  // Loaded on the side, so that a payload that raises leaves this manager as it was.
  CPropertyManager loaded;
  loaded.Serialize(archive);
  CheckRowCount(loaded, payload.size());
  *this = std::move(loaded);
}

bool CPropertyManager::LoadFromMessage(ByteSource& message) {
  // A manager that holds anything counts as loaded, and the message is not read again.
  if (GetCount() > 0) return true;
  TagChain chain(message);
  const std::optional<Bytes> payload = chain.ReadPayload(kCustomPropertiesTag);
  if (payload) LoadFromPayload(*payload);
  // A message without the tag is a success with no properties; false means that the tags could not
  // be read. A bad payload raises instead.
  return payload || !chain.ReadFailed();
}
