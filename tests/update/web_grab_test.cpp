#include "update/web_grab.h"

#include <gmock/gmock.h>

#include "standins/update_page/update_page.h"

using namespace std::chrono_literals;

namespace {

TEST(WebGrab, GivesAnyBodyWholeAndNeverFromTheCache) {
  std::string longBody;
  for (int number = 0; number < 5000; ++number) longBody += std::to_string(number) + '\0';
  StandInUpdatePage page;
  CWebGrab grab(60s);
  for (const StandInUpdatePage::Answer& answer : {StandInUpdatePage::Answer{longBody}, {"Not found", 404}, {""}}) {
    page.Serve(answer);
    EXPECT_EQ(grab.GetPage(page.Url()), answer.body);
  }
}

TEST(WebGrab, FailsOnAnOversizedBodyAndWithoutAServer) {
  std::optional<StandInUpdatePage> page(std::in_place);
  const std::string url = page->Url();
  page->Serve({std::string(CWebGrab::kLargestPage + 1, 'x')});
  EXPECT_FALSE(CWebGrab(60s).GetPage(url));
  page.reset();
  EXPECT_FALSE(CWebGrab(60s).GetPage(url));
  EXPECT_FALSE(CWebGrab(60s).GetPage("no address"));
}

// Neither server ever finishes, so without the limit this would hang.
TEST(WebGrab, GivesUpOnAServerThatDoesNotFinish) {
  for (const auto manner : {StandInUpdatePage::Manner::kSilent, StandInUpdatePage::Manner::kTrickling}) {
    StandInUpdatePage page;
    page.Serve({.manner = manner});
    EXPECT_FALSE(CWebGrab(300ms).GetPage(page.Url()));
  }
}

}  // namespace
