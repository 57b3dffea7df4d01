// What the detail dialogs show: custom properties, and a graphics-machine message with some of its fonts at hand.
#include "framework/archive.h"
#include "framework/path.h"
#include "media/tags/file_tags.h"
#include "media/util/folders.h"
#include "standins/host/message_file.h"
#include "standins/host/picture_file.h"
#include "standins/samples/machine/machine_files.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

using Properties = std::vector<std::pair<std::string, ArchiveVariant>>;

// The host refers to its classes by fixed numbers.
enum ClassReference : uint16_t { kContainerClass = 0x8001, kSetClass = 0x8003, kValueClass = 0x8005 };

// Containers, sets and values all open this way, and the order is fixed: key, class, version. The
// callers pass version 1 for a container, 2 for a set and 3 for a value.
void BeginEntry(CArchive& out, const std::string& key, ClassReference type, int32_t version) {
  out.WriteString(key);
  out.Write<uint16_t>(type);
  out.Write<int32_t>(version);
}

void WriteSet(CArchive& out, const std::string& name, const Properties& properties) {
  BeginEntry(out, name, kSetClass, 2);
  out.WriteCount(properties.size());
  for (const auto& [key, value] : properties) {
    BeginEntry(out, key, kValueClass, 3);
    out.WriteRaw(Bytes(6));  // the kind, and two empty texts
    // The type goes out as a 16-bit field of its own, ahead of what WriteVariant stores for the
    // same value.
    out.Write<uint16_t>(value.type);
    out.WriteVariant(value);
  }
}

void WriteContainer(CArchive& out, const std::string& key, std::string name, int32_t type, const std::string& set,
                    const Properties& properties) {
  BeginEntry(out, key, kContainerClass, 1);
  out.Transfer(name, type);
  // The container announces a single set, which WriteSet then appends with its own header and
  // property count.
  out.WriteCount(1);
  WriteSet(out, set, properties);
}

// The scene is taken by value, so the fonts set here do not reach the caller's copy.
void WriteMachineShow(const std::string& show, Scene scene) {
  const std::string messages = JoinPath(show, "Msgs\\"), machine = JoinPath(show, "Machine\\");
  // Both folders have to exist before the first file is saved into them.
  CreatePathFolders(messages);
  CreatePathFolders(machine);
  scene.fonts = {3, 7, 12, 40};
  SaveMessage(messages + "00000301.tms", scene);
  SaveMachineMessage(messages + ".0301", scene);
  // The scene uses fonts 3, 7, 12 and 40, but files are made for 3, 12 and 40 only, so font 7 is
  // the one that a reader does not find in the machine folder.
  for (const char* font : {".0003", ".0012", ".0040"})
    SaveFile(machine + font, machine_files::Build(machine_files::Thumbnail{.description = "Font"}));
}

}  // namespace

Bytes SampleCustomProperties() {
  CArchive out;
  out.Write<int32_t>(1);
  // This count must equal the number of WriteContainer calls below.
  out.WriteCount(3);
  WriteContainer(out, "1", " Name ", 1, "Newsroom",
                 {{"Field", ArchiveVariant::FromText("Reporter")},
                  {"Longest", ArchiveVariant::FromLong(32)},
                  {"Squeeze", ArchiveVariant::FromDouble(1.5)},
                  {"Unused", ArchiveVariant()}});
  WriteContainer(out, "2", "", 30, "Automation", {{"Template", ArchiveVariant::FromText("Lower third")}});
  WriteContainer(out, "3", "", 12, "Playout", {{"Channel", ArchiveVariant::FromLong(2)}});
  return {out.Stored().begin(), out.Stored().end()};
}

void WriteSampleDetails(const std::string& folder) {
  for (const char* name : {"00000001.tms", "00000003.tms"})
    AppendFileTag(JoinPath(folder, name), kCustomPropertiesTag, SampleCustomProperties());
  // Message 00000007 is read back from disk, so WriteSampleMessages must have run before. It is
  // the seventh scene there, the council vote.
  WriteMachineShow(JoinPath(folder, "Council"), LoadMessage(JoinPath(folder, "00000007.tms")));
}

}  // namespace standin
