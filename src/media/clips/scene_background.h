// Hands a clip's frame to the host as the background of a scene. Any thread may do so, and none waits for another.
#pragma once

#include "host/object_model.h"
#include "media/clips/clip_player.h"

// What becomes of a frame's alpha when it travels as a file. A pixel block always keeps it.
enum class FileAlpha { kKept, kInverted };

// Nothing when the scene has no resolution or it no size.
std::optional<imagekit::Size> SceneSize(const CTamsoScene& scene);
// The current frame at the scene's size, blue first. Nothing when the scene has no size or the frame cannot be decoded.
std::optional<imagekit::Image> GrabForScene(ClipPlayer& player, const CTamsoScene& scene);

// As an imported file or as a pixel block. A file that cannot be written is passed over. What is left of the frame
// afterwards is only memory to reuse.
void SetSceneBackground(CTamsoScene& scene, imagekit::Image& frame, FileAlpha alpha, bool asFile);

void ClearSceneBackground(CTamsoScene& scene, HWND hostMessageWindow);
