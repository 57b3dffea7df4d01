// The custom properties that the host keeps with a message: a manager holds containers, a container property sets, and
// a set values. Each of the three is a range of {name, value} entries. Loading raises CArchiveException.
#pragma once

#include "media/tags/property_map.h"
#include "media/tags/tag_chain.h"

struct CCustPropVal {
  static constexpr ArchiveClass kArchiveClass{"CCustPropVal", 1};
  void Serialize(CArchive& archive);

  uint32_t kind = 0;
  // Only the host knows what these two mean.
  std::string firstText;
  std::string secondText;
  ArchiveVariant value;
};

struct CCustProps : CMyMapStringToOb<CCustPropVal> {
  static constexpr ArchiveClass kArchiveClass{"CCustProps", 1};
  void Serialize(CArchive& archive);
};

struct CPropertyContainer : CMyMapStringToOb<CCustProps> {
  static constexpr ArchiveClass kArchiveClass{"CPropertyContainer", 1};
  void Serialize(CArchive& archive);

  std::string name;
  int32_t type = 0;
};

class CPropertyManager : public CMyMapStringToOb<CPropertyContainer> {
 public:
  static constexpr ArchiveClass kArchiveClass{"CPropertyManager", 1};
  void Serialize(CArchive& archive);

  // Does nothing when the manager holds a container already, or the message has no such tag. False when the message
  // cannot be read, so that properties which it may hold are not taken for none.
  bool LoadFromMessageFile(const std::string& path);
  bool LoadFromMessage(ByteSource& message);
  // A damaged payload leaves the manager as it was.
  void LoadFromPayload(ByteSpan payload);
};
