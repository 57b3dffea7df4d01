#include "options/options.h"

#include <gmock/gmock.h>

#include "framework/error.h"
#include "framework/text.h"
#include "standins/host/host.h"

using namespace testing;

namespace {

// Members are built in this order, since the application needs the host. Settings are cleared
// after that, before a test writes its own.
class Options : public Test {
 protected:
  Options() { standin::ClearSettings(); }

  standin::Host host;
  CTamsoApplication application{ComPtr(host.Application())};
  CQuorvaneOptions options;
};

TEST_F(Options, AHostWithoutARegistryGivesTheDefaults) {
  standin::WriteSetting("ShowExtraInfo", 0);
  host.MakeMissing("Application.GetRegistry");
  application.Attach(host.Application());
  // Set against its default, so the check shows that Load resets fields rather than leaving them
  // alone.
  options.LoadMatteFile = true;
  options.Load(application);
  EXPECT_TRUE(options.CheckAtStartup && options.ShowExtraInfo && options.Use1To1ForGraphicsImport);
  EXPECT_FALSE(options.MakeThumbnailsOnMsgSave || options.AdvanceToSnapFrame || options.LoadMatteFile);
}

TEST_F(Options, SavingTidiesWhatWasLoaded) {
  standin::WriteSetting("LoadMatteFile", 5);
  // Of three announced records, number 0 is absent and number 1 is damaged. The survivor moves
  // from index 2 to 0, the count becomes 1, and its missing fields are filled in. Likewise 5
  // becomes a plain 1.
  standin::WriteSetting("FTPConnectionCount", 3);
  standin::WriteSetting("FTPConnection_1", "damaged^record");
  standin::WriteSetting("FTPConnection_2", "Old^10.0.0.5^Yes^op^");
  options.Load(application);
  options.Save(application);
  EXPECT_EQ(standin::ReadSetting("LoadMatteFile"), standin::Setting(1));
  EXPECT_EQ(standin::ReadSetting("FTPConnectionCount"), standin::Setting(1));
  EXPECT_EQ(standin::ReadSetting("FTPConnection_0"), standin::Setting("Old^10.0.0.5^Yes^op^^Never Use Default^"));
}

TEST_F(Options, ALoadThatFailsPartWayIsNeverSaved) {
  EXPECT_THROW(options.Save(application), std::logic_error);  // nothing loaded yet
  standin::WriteSetting("FTPConnectionCount", 3);
  for (int index = 0; index < 3; ++index)
    standin::WriteSetting(Format("FTPConnection_%d", index), Format("N%d^10.0.0.1^Server^^", index));
  // The second of three records fails. Load swallows that and only marks the options as not whole,
  // while LoadWhole throws.
  host.MakeFailing(R"(Application.GetRegistry("Brindlecove", "FTPConnection_1")");
  options.Load(application);
  EXPECT_FALSE(options.IsWhole());
  EXPECT_THROW(options.Save(application), std::logic_error);
  EXPECT_THROW(options.LoadWhole(application), COleException);
  // A single write here could replace good records with the part that was read.
  EXPECT_THAT(host.Calls("Application.SetRegistry"), IsEmpty());

  host.RestoreMembers();
  options.LoadWhole(application);
  EXPECT_TRUE(options.IsWhole());
  EXPECT_EQ(options.Connections().size(), 3u);
}

TEST_F(Options, AnyPasswordAndAnyFieldComeBackWhole) {
  options.Load(application);
  std::vector<std::string> passwords = {"secret^hidden^words", "plain"};
  // Whatever the key is, these scramble to every byte, "^" and zero among them.
  for (int code = 1; code < 256; ++code) passwords.push_back(std::string(1, static_cast<char>(code)));
  for (const std::string& password : passwords) options.AddConnection({"n", "10.0.0.5", kServerType, "u", password});
  // Separators and the percent sign inside the fields must survive the round trip.
  options.AddConnection({"a^b|c%", "10.0.0.5", kOrrelanType, "x^^y", "pw", "odd^option", "D/^"});
  options.Save(application);

  CQuorvaneOptions loaded;
  loaded.Load(application);
  EXPECT_EQ(loaded.Connections(), options.Connections());
  // The log shows the text as written to the registry, where no password may be readable.
  EXPECT_THAT(host.Calls("Application.SetRegistry"),
              Not(Contains(AnyOf(HasSubstr("secret"), HasSubstr("hidden"), HasSubstr("words"), HasSubstr("plain")))));
}

}  // namespace
