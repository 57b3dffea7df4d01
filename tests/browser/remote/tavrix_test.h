#pragma once

#include "framework/text.h"
#include "resources/resource.h"
#include "standins/still_server/still_server.h"
#include "tests/support/operator/module_test.h"

// A browser with the connection "Store" to a still server that has two stills.
class TavrixTest : public ModuleTest {
 protected:
  TavrixTest() {
    server.SetResolution(96, 64);
    server.Put({".9", picture, "Zebra", {"Sports", "", "three", "", "", "", "", "eight"}, "1/2/2004", "9:05:00"});
    server.Put({".10", picture.Flipped(), "apple", {"News"}, "12/31/2003", "13:30:00"});
    Configure("Store", server.Address());
  }

  static void Configure(const std::string& name, const std::string& address) {
    standin::AddConnection(name + '^' + address + "^Tavrix^^^Never Use Default^");
  }
  void OpenStore() {
    OpenBrowser();
    Tree().Select({"Store"});
    List().WaitForNames({".9", ".10"});
  }
  void WaitForCommands(const std::string& command, int count) {
    ui::Await(command, [&] { return server.CountOf(command) >= count; });
  }
  void WaitForConnections(int count) {
    ui::Await("connections to close", [&] { return server.OpenConnections() == count; });
  }

  // An address for each test gives it an empty cache.
  static inline int s_tests = 0;
  standin::StillServer server{Format("127.0.2.%d", ++s_tests)};
  // Red grows to the right and green downwards.
  const standin::Picture picture = standin::Picture::Generate(
      96, 64, [](int x, int y) -> uint32_t { return (x + y) << 24 | (2 * x + 40) << 16 | 3 * y << 8 | 0x10; });
};
