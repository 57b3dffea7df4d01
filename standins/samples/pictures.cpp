/*
 * Paints a bay by computing each pixel from its position, and saves it at four times of day.
 * Positions are first scaled to run from 0 to 1, so the view is the same at any size. Above the
 * shore a pixel gets sky, sun and hills; below it, a rippled and tinted reflection of the same
 * scene.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/path.h"
#include "standins/host/picture_file.h"
#include "standins/host/rendering.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

struct Light {
  uint32_t zenith, horizon, sun, land;
  double sunX, sunY;
};

// Landscape uses Daytime as the index, so the rows must keep its order: dawn, noon, dusk, night.
constexpr Light kLights[] = {{0x3B5C9E, 0xFFC9A3, 0xFFF4D6, 0x27324F, 0.28, 0.36},
                             {0x1F74D0, 0xC4E6FA, 0xFFFFF0, 0x1D5A3A, 0.74, 0.16},
                             {0x2A1B4E, 0xF7833C, 0xFFE3A0, 0x1C1230, 0.66, 0.33},
                             {0x050A1E, 0x27497A, 0xE8EEF8, 0x040812, 0.22, 0.18}};
constexpr double kShore = 0.62;

// Softens an edge over 1/400 of the picture: a distance of 0 or less covers nothing, 0.001 covers
// 0.4, and 0.0025 or more covers fully.
double Coverage(double distance) { return std::clamp(distance * 400, 0.0, 1.0); }

// x and y run from 0 to 1.
uint32_t AboveWater(const Light& light, double x, double y) {
  // The factor 4 / 3 keeps the sun round in pictures of that proportion, which all callers ask
  // for.
  const double fromSun = std::hypot((x - light.sunX) * 4 / 3, y - light.sunY);
  uint32_t color = Blend(light.zenith, light.horizon, std::clamp(y / 0.5, 0.0, 1.0));
  // The larger of disc and glow wins. Just outside the disc's radius of 0.06 the glow is still
  // about 0.39.
  color = Blend(color, light.sun, std::max(Coverage(0.06 - fromSun), 0.6 * std::exp(-7 * fromSun)));
  // The ranges go from back to front, as each paints over what lies below its ridge. The share of
  // land colour rises from 0.5 through 0.75 to 1, so the farthest looks haziest.
  for (int range = 1; range <= 3; ++range) {
    const double phase = 9 * light.sunX + 2.1 * range;
    const double ridge = 0.37 + 0.06 * range + 0.04 * std::sin(6 * x + phase) + 0.015 * std::sin(19 * x + 3 * phase);
    color = Blend(color, Blend(light.horizon, light.land, 0.25 + 0.25 * range), Coverage(y - ridge));
  }
  return color;
}

uint32_t LandscapeAt(const Light& light, double x, double y) {
  if (y < kShore) return AboveWater(light, x, y);
  const double depth = y - kShore;
  // The row is mirrored at the shore and squeezed by 1.3: the bottom, at depth 0.38, shows the row
  // at 0.62 - 0.494 = 0.126. The ripple widens with the depth.
  return Blend(AboveWater(light, x + 0.04 * depth * std::sin(260 * y), kShore - 1.3 * depth), light.zenith, 0.35);
}

}  // namespace

Picture Landscape(Daytime daytime, int width, int height) {
  const Light& light = kLights[static_cast<int>(daytime)];
  return Picture::Generate(width, height,
                           [&](int x, int y) { return LandscapeAt(light, 1.0 * x / width, 1.0 * y / height); });
}

void WriteSamplePictures(const std::string& folder) {
  const std::pair<const char*, Daytime> pictures[] = {{"Bay at dawn.jpg", Daytime::kDawn},
                                                      {"Bay at noon.tif", Daytime::kNoon},
                                                      {"Bay at dusk.tga", Daytime::kDusk},
                                                      {"Bay at night.bmp", Daytime::kNight}};
  for (const auto& [name, daytime] : pictures) {
    const Picture picture = Landscape(daytime, 720, 540);
    if (!SavePicture(picture, JoinPath(folder, name)) ||
        !SavePicture(picture, JoinPath(JoinPath(folder, "Stills"), name)))
      throw std::runtime_error(std::string("Cannot write ") + name);
  }
}

}  // namespace standin
