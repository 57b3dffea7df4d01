/*
 * Writes the reply to DBQuery as text: a count, the type, and a numbered column for each value,
 * with one arrangement for clips and another for stills.
 */
#include "standins/still_server/still.h"

#include <algorithm>

#include "framework/text.h"

namespace standin {
namespace {

std::vector<std::string> ClipValues(const Still& clip) {
  std::vector<std::string> values{clip.name};
  // The last of the eight fields is left out, so a clip has 1 + 7 + 3 = 11 values.
  values.insert(values.end(), clip.fields.begin(), clip.fields.end() - 1);
  values.insert(values.end(), {clip.description, clip.date, clip.time});
  return values;
}

std::vector<std::string> StillValues(const Still& still) {
  std::vector<std::string> values(29, "-");
  values[0] = still.name;
  values[14] = still.description;
  // The fields fill columns 15 to 22; columns not set here keep the dash.
  std::ranges::copy(still.fields, values.begin() + 15);
  values[27] = still.date;
  values[28] = still.time;
  return values;
}

}  // namespace

int Still::Number() const { return LeadingInteger(TrimLeft(name, ".")); }

std::string Still::RecordReply() const {
  const std::vector<std::string> values = isClip ? ClipValues(*this) : StillValues(*this);
  // The count includes the type line: 30 for a still and 12 for a clip.
  std::string reply = Format("%zu\r\nType\t%s\r\n", values.size() + 1, isClip ? "ZORMessage" : "STILL");
  int column = 0;
  for (const std::string& value : values) reply += Format("Column%d\t", column++) + value + "\r\n";
  return reply;
}

}  // namespace standin
