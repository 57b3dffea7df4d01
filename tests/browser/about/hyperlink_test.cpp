#include "browser/about/hyperlink.h"

#include <gmock/gmock.h>

namespace {

TEST(HyperLink, FitsItsTextAndKeepsTheEdgeThatItsStyleAlignsTo) {
  CWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, {.style = WS_POPUP, .rect = {0, 0, 500, 200}}));
  const auto fitted = [&parent](DWORD style) {
    CHyperLink link;
    link.SetLinkTarget("address");
    link.Create(parent.Handle(), {.className = WC_STATIC, .style = WS_CHILD | style, .rect = {100, 50, 400, 150}});
    EXPECT_EQ(link.GetText(), "address");
    RECT place{};
    GetWindowRect(link.Handle(), &place);
    return place;
  };
  const RECT left = fitted(SS_LEFT), right = fitted(SS_RIGHT), middle = fitted(SS_CENTER | SS_CENTERIMAGE);
  EXPECT_TRUE(Width(left) < 80 && Height(left) < 30);
  EXPECT_TRUE(left.left == 100 && left.top == 50);
  EXPECT_TRUE(right.right == 400 && right.top == 50 && Width(right) == Width(left));
  EXPECT_NEAR(middle.left + middle.right, 500, 1);
  EXPECT_NEAR(middle.top + middle.bottom, 200, 1);
}

TEST(HyperLink, CutsTheRegisteredCommandAtItsPlaceholder) {
  EXPECT_EQ(LinkCommandLine(R"("C:\b.exe" -x%1 "%1" -new)", "url"), R"("C:\b.exe" -x%1 url)");
  EXPECT_EQ(LinkCommandLine("b.exe %1 -new", "url"), "b.exe url");
  EXPECT_EQ(LinkCommandLine("b.exe -nohome", "url"), "b.exe -nohome url");
}

// The operator sees these texts as they stand, down to the trailing blank after the sharing violation.
TEST(HyperLink, ExplainsTheShellsFailureByItsCode) {
  const std::pair<int, const char*> cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {4, "Unknown Error (4) occurred."}};
  for (const auto& [code, text] : cases) EXPECT_EQ(LinkFailureText(code), text) << code;
}

}  // namespace
