/*
 * Builds the name of a clip's matte from the clip's path, and turns a frame number into a time
 * code.
 */
#include "media/clips/clip_names.h"

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"

std::optional<std::string> GetMatteFileName(std::string_view clipPath, bool mustExist) {
  std::string matte = GetFolderPart(clipPath) + GetFileTitle(clipPath) + ".matte.avi";
  if (mustExist && !PathExists(matte)) return std::nullopt;
  return matte;
}

std::string FrameToTimeCode(int frame) {
  constexpr int kSecond = 30, kMinute = 60 * kSecond, kHour = 60 * kMinute;
  // Frame 1835 gives 00:01:01:05: one minute takes 1800, and the 35 left over are a second and
  // five frames.
  return Format("%02d:%02d:%02d:%02d", frame / kHour, frame % kHour / kMinute, frame % kMinute / kSecond,
                frame % kSecond);
}
