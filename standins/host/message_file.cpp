/*
 * Turns a Scene into bytes and back: the signature, then every field in a fixed order,
 * little-endian and without padding or field names. The Exchange functions name the fields once,
 * and Saver and Loader both run through them, descending into nodes, lists and pictures. A machine
 * message puts a header and a font table in front of the same bytes. FindTag is separate: it looks
 * only at tags at the end of a file.
 */
#include "standins/host/message_file.h"

#include <bit>

#include "framework/com.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "standins/host/picture_file.h"

namespace standin {
namespace {

constexpr std::string_view kSignature = "'M stand-in message 1";
constexpr size_t kMachineFontTable = 172, kMachineFontSlots = 16;
// 172 + 2 * 16 = 204, the offset at which the message itself begins.
constexpr size_t kMachineBody = kMachineFontTable + 2 * kMachineFontSlots;

// One list of fields serves both directions.
template <class Archive>
void Exchange(Archive& archive, KeyFrame& key) {
  archive(key.frame, key.shift);
}
template <class Archive>
void Exchange(Archive& archive, Node& node) {
  // The order of these fields is the file's layout. After adding or moving one, files saved
  // earlier would be misread under the same signature, so kSignature has to change as well.
  archive(node.type, node.name, node.text, node.box.left, node.box.top, node.box.right, node.box.bottom, node.color,
          node.image, node.keyFrames, node.children, node.inTime, node.outTime, node.kind, node.properties);
}
template <class Archive>
void Exchange(Archive& archive, Scene& scene) {
  archive(scene.description, scene.nodes, scene.frameCount, scene.width, scene.height, scene.pixelAspect,
          scene.topColor, scene.bottomColor, scene.background, scene.fitBackground, scene.fonts);
}
template <class Archive>
void Exchange(Archive& archive, std::pair<std::string, std::string>& property) {
  archive(property.first, property.second);
}

using PropertyList = std::vector<std::pair<std::string, std::string>>;

struct Saver {
  ByteWriter& out;

  void operator()(auto&&... fields) { (Put(fields), ...); }
  // Takes whatever has no overload of its own. Integers of every size are written as 32 bits, so
  // -1 becomes 0xFFFFFFFF and Loader's cast turns it back; larger values do not survive.
  void Put(auto& value) {
    if constexpr (std::integral<std::remove_reference_t<decltype(value)>>)
      out.Little<uint32_t>(value);
    else
      Exchange(*this, value);
  }
  void Put(double& value) { out.Little<uint64_t>(std::bit_cast<uint64_t>(value)); }
  void Put(std::string& text) { out.ZeroTerminated(text); }
  // Written as a list of pairs, so that the list overload supplies the count and Exchange the two
  // strings.
  void Put(std::map<std::string, std::string>& map) { (*this)(PropertyList(map.begin(), map.end())); }
  void Put(Picture& picture) {
    (*this)(picture.width, picture.height);
    // No byte count is written, since the size implies it: a picture of 2 by 3 takes 8 bytes for
    // the size and 24 for the pixels.
    out.Append(picture.ToBytes("BGRA"));
  }
  template <class T>
  void Put(std::vector<T>& list) {
    (*this)(list.size());
    for (T& item : list) Put(item);
  }
};

struct Loader {
  ByteReader& in;

  void operator()(auto&... fields) { (Get(fields), ...); }
  template <class T>
  void Get(T& value) {
    if constexpr (std::integral<T>)
      value = static_cast<T>(in.Little<uint32_t>());
    else
      Exchange(*this, value);
  }
  void Get(double& value) { value = std::bit_cast<double>(in.Little<uint64_t>()); }
  void Get(std::string& text) { text = in.ZeroTerminated(); }
  void Get(std::map<std::string, std::string>& map) {
    PropertyList list;
    Get(list);
    map = {list.begin(), list.end()};
  }
  void Get(Picture& picture) {
    int width, height;
    (*this)(width, height);
    // An empty picture has width 0 and no pixels in the file, and FromBytes would refuse it. The
    // leading uint64_t makes the whole product 64 bits wide, so a damaged size does not wrap to a
    // small one.
    if (width) picture = Picture::FromBytes(width, height, "BGRA", in.Take(uint64_t{4} * width * height));
  }
  template <class T>
  void Get(std::vector<T>& list) {
    // The count comes from the file and may be damaged. Testing the reader before each item ends
    // the loop soon after the data runs out, instead of adding up to four billion items.
    for (auto count = in.Little<uint32_t>(); count > 0 && in.Ok(); --count) Get(list.emplace_back());
  }
};

// Takes a copy, because Exchange needs fields it could also write to.
Bytes Encode(Scene scene) {
  ByteWriter out;
  Saver{out.ZeroTerminated(kSignature)}(scene);
  return out.Take();
}

std::optional<Scene> Decode(ByteReader in) {
  if (in.ZeroTerminated() != kSignature) return {};
  Scene scene;
  Loader{in}(scene);
  // The reader is asked once, after all fields, whether the data sufficed. A scene without a
  // positive size is refused too.
  return in.Ok() && scene.width > 0 && scene.height > 0 ? std::optional(scene) : std::nullopt;
}

std::string ReadGuid(ByteReader& in) {
  // Braces evaluate their contents from left to right, which keeps the three reads in file order;
  // parentheses would not promise that.
  GUID id{in.Little<uint32_t>(), in.Little<uint16_t>(), in.Little<uint16_t>()};
  for (uint8_t& byte : id.Data4) byte = in.Byte();
  return GuidToString(id);
}

}  // namespace

Scene TitleScene(const std::string& text, long frameCount) {
  Node title{.name = "Title", .text = text};
  // With 100 frames the keys lie at frames 0, 50 and 99, with shifts 0, 100 and 200.
  if (frameCount > 1) title.keyFrames = {{0, 0}, {frameCount / 2, 100}, {frameCount - 1, 200}};
  return {.description = text, .nodes = {title}, .frameCount = frameCount};
}

Scene ClipScene(const std::string& clipPath, long width, long height) {
  const Node clip{.type = kPrimitiveNode,
                  .name = "Background Clip",
                  .kind = "AVIBackground",
                  .properties = {{"FileName", clipPath}}};
  return {.nodes = {clip}, .width = width, .height = height};
}

void SaveMessage(const std::string& path, const Scene& scene) { SaveFile(path, Encode(scene)); }

Scene LoadMessage(const std::string& path) {
  std::optional<Scene> scene = Decode(ByteReader(LoadFile(path)));
  if (!scene) throw std::runtime_error(path + " is not a message");
  return std::move(*scene);
}

void SaveMachineMessage(const std::string& path, const Scene& scene) {
  ByteWriter out;
  // 4 + 4 bytes and at most 59 characters with their zero make 68, so the filler up to the font
  // table at 172 cannot come out negative.
  out.Big<uint32_t>(702).Zeros(4).ZeroTerminated(scene.description.substr(0, 59));
  out.Zeros(kMachineFontTable - out.Size());
  // The table always has 16 entries. Unused ones hold 0xFFFF, and fonts beyond the sixteenth are
  // kept only in the message that follows.
  for (size_t slot = 0; slot < kMachineFontSlots; ++slot)
    out.Big<uint16_t>(slot < scene.fonts.size() ? scene.fonts[slot] : 0xFFFF);
  SaveFile(path, out.Append(Encode(scene)).View());
}

std::optional<Scene> LoadMachineMessage(const std::string& path) {
  if (!PathExists(path)) return {};
  const Bytes file = LoadFile(path);
  ByteReader in(file);
  const auto type = in.Big<uint32_t>();
  if (type != 702 && type != 714 && type != 717) return {};
  in.Seek(kMachineBody);
  // With an accepted type but no message of ours at offset 204, the file name becomes the title.
  return Decode(in).value_or(TitleScene(GetFileNameExt(path)));
}

long FindTag(const std::string& path, const std::string& id) {
  constexpr size_t kTrailerSize = 20;
  const Bytes file = LoadFile(path);
  ByteReader in(file);
  // Walks from the newest tag to the oldest. Each tag begins with its id and ends with a 20-byte
  // trailer: the tag's start offset and a fixed GUID. In a file of 300 bytes the trailer is at
  // 280; if it says 240, the id is read at 240 and the next trailer is sought at 220. A start not
  // below the end stops the walk, which could otherwise go round forever.
  for (size_t end = file.size(); end >= kTrailerSize;) {
    in.Seek(end - kTrailerSize);
    const auto start = in.Little<uint32_t>();
    if (ReadGuid(in) != "{BDBAF840-5834-4B91-93FE-36B4A2EF3474}" || start >= end) break;
    in.Seek(end = start);
    if (EqualsNoCase(ReadGuid(in), id)) return start;
  }
  return -1;
}

}  // namespace standin
