/*
 * Fills a server with seven stills, and stores a connection to it with two saved searches. The
 * searches look for the category that SampleStill puts into the first field, so the names "Titles"
 * and "Weather" must agree in both places. The address is taken from the server itself, which
 * therefore has to exist first.
 */
#include "standins/still_server/samples.h"

#include "framework/archive.h"
#include "framework/registry.h"
#include "framework/text.h"
#include "standins/host/message_file.h"
#include "standins/host/scene.h"
#include "standins/host/settings.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

constexpr char kConnectionName[] = "Still Store";

Still SampleStill(int number, Picture picture, const std::string& description, const std::string& category) {
  // A still counts alpha 0 as opaque, so the top byte is cleared and only the colour kept.
  for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  // The remainders keep the made-up values valid: days 1 to 28, hours 7 to 22, minutes 0 to 59.
  // Number 107 gives 3/24/2004 and 8:19:00.
  return {Format(".%04d", number),
          std::move(picture),
          description,
          {category, "Brindlecove"},
          Format("3/%d/2004", number % 28 + 1),
          Format("%d:%d:00", 7 + number * 3 % 16, number * 17 % 60)};
}

// A search for the stills whose first field is the folder's name.
void WriteFolder(CArchive& archive, const std::string& name, const std::string& address) {
  // The inner brackets matter: they make a string of the backslash and the name first. Without
  // them the character would be added to a pointer.
  archive.WriteString(kConnectionName + ('\\' + name));
  for (const int32_t number : {1, 0, 100, 0, 0, 0, 1}) archive.Write<int32_t>(number);
  archive.WriteString(address);
  // One condition follows, with its parts separated by tabs.
  archive.WriteCount(1);
  archive.WriteString(" \tUser Field 1\tEqual To\t" + name);
}

}  // namespace

void PutSampleStills(StillServer& server) {
  const std::pair<Daytime, const char*> views[] = {{Daytime::kDawn, "The bay at dawn"},
                                                   {Daytime::kNoon, "The bay at noon"},
                                                   {Daytime::kDusk, "The bay at dusk"},
                                                   {Daytime::kNight, "The bay at night"}};
  // It is raised before each use, so the first still is .0101.
  int number = 100;
  for (const auto& [daytime, description] : views)
    server.Put(SampleStill(++number, Landscape(daytime, kSheetWidth, kSheetHeight), description, "Weather"));
  for (const char* title : {"Regatta results", "Harbour news", "Back after the break"})
    server.Put(SampleStill(++number, RenderScene(TitleScene(title), 0), title, "Titles"));
}

void PresetSampleConnection(const StillServer& server) {
  AddConnection(Format("%s^%s^Tavrix^^^Never Use Default^", kConnectionName, server.Address().c_str()));
  CArchive folders;
  // The number of folders comes first and must match the names in the loop.
  folders.Write<int32_t>(2);
  for (const char* name : {"Titles", "Weather"}) WriteFolder(folders, name, server.Address());
  WriteRegistryBytes(HKEY_CURRENT_USER, R"(Software\Morvek\Tamso\Brindlecove\Tavrix)", kConnectionName,
                     folders.Stored());
}

}  // namespace standin
