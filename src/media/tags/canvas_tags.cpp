/*
 * Describes the active canvas in two tags appended to a message file: flags for the kinds of node
 * in its scene, and small pictures of chosen frames. To make the pictures, the canvas itself is
 * moved from frame to frame, and the host saves each one to a scratch file that is read back at
 * once. The pictures are gathered first and written as a single tag, so a failure on the way
 * leaves the message untouched.
 */
#include "media/tags/canvas_tags.h"

#include <set>

#include "framework/error.h"
#include "framework/file.h"
#include "framework/scope.h"
#include "media/tags/file_tags.h"
#include "resources/names.h"

namespace {

// During a save the document being written goes before the current message.
std::string MessageFileOf(const CTamsoCanvas& canvas) {
  const std::string beingSaved = canvas.GetDocumentBeingSaved();
  return beingSaved.empty() ? canvas.GetCurrentMessage() : beingSaved;
}

// A node without key frames counts as having none, and the set drops frames that several nodes
// share.
void AddKeyFrames(const CTamsoObject& node, std::set<long>& frames) {
  const auto keyFrames = node.GetKeyFrames();
  for (long index = 0, count = keyFrames ? keyFrames->GetCount() : 0; index < count; ++index) {
    if (const auto keyFrame = keyFrames->KeyFrame(index)) frames.insert(keyFrame->GetFrame());
  }
}

// A still scene gives frame 0 alone. An animation with a frame count of 100 and keys at 25, 0 and
// 25 gives 0, 25, 100: the set also puts them in order.
std::set<long> ChooseFrames(const CTamsoCanvas& canvas, const CTamsoScene& scene) {
  std::set<long> frames{0};
  if (!scene.GetIsAnimation()) return frames;
  frames.insert(canvas.GetFrameCount());
  scene.ForEachNode([&frames](const CTamsoObject& node) { AddKeyFrames(node, frames); });
  return frames;
}

// Two hosts may save at the same moment.
constexpr ClaimedScratchFile::Names kThumbnailFile{kRenderedThumbnailClaimFormat, fixed_path::kRenderedThumbnail,
                                                   fixed_path::kSpareRenderedThumbnail};

// A save that failed may have left part of a picture, and a tag with fewer pictures would hide the message's own: none
// is written.
std::optional<Bytes> RenderThumbnail(const CTamsoScene& scene) {
  const auto image = scene.BackgroundImage();
  // Stays in scope until the picture has been read back, so that the claim covers both the saving
  // and the reading.
  const ClaimedScratchFile file(kThumbnailFile);
  if (!image || !file.IsOurs()) return std::nullopt;
  if (!image->Save(file.Path(), R"(scale="100x75" align="4")"))
    throw std::runtime_error("Cannot write to " + file.Path());
  return ReadWholeFile(file.Path(), MessageThumbnails::kMostBytes);
}

std::vector<Bytes> RenderThumbnails(CTamsoCanvas& canvas, const CTamsoScene& scene) {
  const long shownFrame = canvas.GetFrame();
  // Set up before the first SetFrame, so that the canvas also goes back when a frame raises. The
  // guard keeps a second failure from escaping while the first is on its way.
  const ScopeExit goBack([&] { GuardQuietly([&] { canvas.SetFrame(shownFrame); }); });
  std::vector<Bytes> jpegs;
  for (const long frame : ChooseFrames(canvas, scene)) {
    // RenderThumbnail is not told the frame: it saves what the canvas shows, so this must come
    // first.
    canvas.SetFrame(frame);
    if (std::optional<Bytes> jpeg = RenderThumbnail(scene); jpeg && !jpeg->empty()) jpegs.push_back(std::move(*jpeg));
  }
  return jpegs;
}

}  // namespace

uint32_t GetContentKindFlags(const CTamsoApplication& host) {
  uint32_t flags = 0;
  // Flags are joined by OR, so a second node of the same type changes nothing.
  if (const auto scene = host.ActiveScene())
    scene->ForEachNode([&flags](const CTamsoObject& node) { flags |= ContentFlagOfType(node.GetType()); });
  return flags;
}

bool WriteContentKindsTag(const CTamsoApplication& host) {
  const Bytes payload = BuildContentKindsPayload(GetContentKindFlags(host));
  const auto canvas = host.GetActiveCanvas();
  return canvas && AppendFileTag(MessageFileOf(*canvas), kContentKindsTag, payload);
}

std::optional<std::string> WriteThumbnailsTag(const CTamsoApplication& host, std::optional<std::string> path) {
  const auto canvas = host.GetActiveCanvas();
  const auto scene = canvas ? canvas->GetScene() : nullptr;
  if (!scene) return std::nullopt;
  const std::vector<Bytes> jpegs = RenderThumbnails(*canvas, *scene);
  if (jpegs.empty()) return std::nullopt;
  // Only an absent path falls back to the message; an empty string is used as it stands.
  if (!path) path = MessageFileOf(*canvas);
  return AppendFileTag(*path, kThumbnailsTag, BuildThumbnailsPayload(jpegs)) ? path : std::nullopt;
}
