#pragma once

#include <array>
#include <string>

#include "standins/host/picture.h"

namespace standin {

struct Still {
  int Number() const;
  // The reply to DBQuery.
  std::string RecordReply() const;

  std::string name;
  // Alpha is as on the wire, where 0 is opaque.
  Picture picture;
  std::string description;
  std::array<std::string, 8> fields;
  std::string date = "12/31/2003";
  std::string time = "13:30:00";
  bool isClip = false;
};

// Whether the still answers a search such as "[Desc] Like 'bay' And [Width] > '700'". And binds tighter than Or.
bool MatchesSearch(const Still& still, const std::string& expression);

}  // namespace standin
