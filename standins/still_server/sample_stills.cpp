/*
 * Puts seven stills on a server: the bay at four times of day in the category "Weather", and three
 * title cards in "Titles". The numbers run on from one group to the next, from 101 to 107.
 */
#include "framework/text.h"
#include "standins/samples/samples.h"
#include "standins/still_server/still_server.h"
#include "standins/host/message_file.h"
#include "standins/host/scene.h"

namespace standin {
namespace {

Still SampleStill(int number, Picture picture, const std::string& description, const std::string& category) {
  // Clears the alpha byte, since 0 is opaque in a still.
  for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  // Date and time are derived from the number, so they are the same in each run. Number 101 gives
  // day 17 + 1, hour 7 + 303 % 16 = 22 and minute 1717 % 60 = 37.
  return {Format(".%04d", number),           std::move(picture),
          description,                       {category, "Brindlecove"},
          Format("3/%d/2004", number % 28 + 1), Format("%d:%d:00", 7 + number * 3 % 16, number * 17 % 60)};
}

}  // namespace

void PutSampleStills(StillServer& server) {
  const std::pair<Daytime, const char*> views[] = {{Daytime::kDawn, "The bay at dawn"},
                                                   {Daytime::kNoon, "The bay at noon"},
                                                   {Daytime::kDusk, "The bay at dusk"},
                                                   {Daytime::kNight, "The bay at night"}};
  int number = 100;
  for (const auto& [daytime, description] : views)
    server.Put(SampleStill(++number, Landscape(daytime, kSheetWidth, kSheetHeight), description, "Weather"));
  for (const char* title : {"Regatta results", "Harbour news", "Back after the break"})
    server.Put(SampleStill(++number, RenderScene(TitleScene(title), 0), title, "Titles"));
}

}  // namespace standin
