// Where the help command looks for the manual and what it does when the
// desktop cannot open it.

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/launch_fakes.h"
#include "support/test_env.h"
#include "ui/logic/help.h"

namespace fv::test {
namespace {

void MakeDirs(const std::string& dir) {
  std::string err;
  ASSERT_TRUE(Platform().files->CreateDirs(dir, err)) << err;
}

TEST(Help, BuildTreeHoldsTheManualBesideTheProgram) {
  PlatformScope scope;
  // The program is built into the top of the build tree.
  const std::string page = HelpFilePathIn(FERROVAN_BUILD_DIR);
  EXPECT_EQ(page, std::string(FERROVAN_BUILD_DIR) + "/doc/help/index.html");
  EXPECT_TRUE(Platform().files->Exists(page));
  EXPECT_TRUE(Platform().files->Exists(HelpFilePathIn(FERROVAN_BUILD_DIR, "start.html")));
}

TEST(Help, LooksBesideTheProgramThenInTheInstalledDocumentation) {
  PlatformScope scope;
  const std::string root = MakeTempDir();
  const std::string bin = root + "/bin";
  const std::string installed = root + "/share/doc/ferrovan/help";
  MakeDirs(bin);
  // Nowhere yet: the place beside the program, so a message can name it.
  EXPECT_EQ(HelpFilePathIn(bin), bin + "/doc/help/index.html");

  MakeDirs(installed);
  WriteFile(installed + "/index.html", "<html></html>");
  EXPECT_EQ(HelpFilePathIn(bin), bin + "/../share/doc/ferrovan/help/index.html");
  EXPECT_EQ(HelpFilePathIn(bin, "about.html"), bin + "/doc/help/about.html");

  MakeDirs(bin + "/doc/help");
  WriteFile(bin + "/doc/help/index.html", "<html></html>");
  EXPECT_EQ(HelpFilePathIn(bin), bin + "/doc/help/index.html");
}

TEST(Help, OpensThePageThroughTheDesktopAndTellsWhenItCannot) {
  PlatformScope scope;
  RecordingShell shell;
  Platform().shell = &shell;
  const std::string page = std::string(FERROVAN_BUILD_DIR) + "/doc/help/index.html";

  EXPECT_TRUE(OpenHelpPageIn(FERROVAN_BUILD_DIR));
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], page);
  EXPECT_TRUE(scope.messages.shown.empty());

  shell.fail = true;
  EXPECT_FALSE(OpenHelpPageIn(FERROVAN_BUILD_DIR));
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(scope.messages.TextsUtf8(),
            "ヘルプを開けませんでした\r\n" + page + "\r\nNo such file or directory\n");
}

}  // namespace
}  // namespace fv::test
