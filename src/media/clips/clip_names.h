#pragma once

#include <optional>
#include <string>

// D:\clips\run.avi has the matte D:\clips\run.matte.avi. Nothing only when it must exist and does not.
std::optional<std::string> GetMatteFileName(std::string_view clipPath, bool mustExist);

// Hours, minutes, seconds and frames at 30 frames a second, non-drop.
std::string FrameToTimeCode(int frame);
