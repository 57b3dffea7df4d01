/*
 * Saves a message and then adds three tags to the file: thumbnails, flags for the kinds of
 * content, and the key words with the description. The file must be saved first, since the tags
 * are added by its path. The first tag that fails stops the rest and raises an exception, which
 * leaves the message on disk.
 */
#include <set>
#include <stdexcept>

#include "imagekit/jpeg.h"
#include "imagekit/resize.h"
#include "media/imaging/thumbnail_size.h"
#include "media/tags/file_tags.h"
#include "standins/host/message_file.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

Bytes ThumbnailAt(const Scene& scene, long frame) {
  const Picture picture = RenderScene(scene, frame);
  const imagekit::Image image(picture.ToBytes("RGB"), {picture.width, picture.height}, 24);
  return imagekit::WriteJPEG(imagekit::ResizeAreaAverage(image, kThumbnailSize), {.quality = 95});
}

Bytes ThumbnailsPayload(const Scene& scene) {
  // The set sorts the frames and drops repeats, and frame 0 is there even without key frames.
  // Three nodes that all have keys at 0, 20 and 40 give three thumbnails, not nine.
  std::set<long> frames{0};
  for (const Node& node : scene.nodes)
    for (const KeyFrame& key : node.keyFrames) frames.insert(key.frame);
  std::vector<Bytes> jpegs;
  for (const long frame : frames) jpegs.push_back(ThumbnailAt(scene, frame));
  return BuildThumbnailsPayload(jpegs);
}

Bytes ContentKindsPayload(const Scene& scene) {
  uint32_t flags = 0;
  // Nodes of one type set the same flags again, so their number does not matter.
  for (const Node& node : scene.nodes) flags |= ContentFlagOfType(node.type);
  return BuildContentKindsPayload(flags);
}

}  // namespace

void SaveTaggedMessage(const std::string& path, const Scene& scene, const std::string& keyWords) {
  SaveMessage(path, scene);
  if (!AppendFileTag(path, kThumbnailsTag, ThumbnailsPayload(scene)) ||
      !AppendFileTag(path, kContentKindsTag, ContentKindsPayload(scene)) ||
      !WriteMessageInfoTag(path, {keyWords, scene.description}))
    throw std::runtime_error("Cannot tag " + path);
}

}  // namespace standin
