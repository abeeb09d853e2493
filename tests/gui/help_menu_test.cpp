// The Help menu opens the manual's contents with the desktop's browser.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "gui_app.h"
#include "support/launch_fakes.h"
#include "support/test_env.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

std::string ThisProgramDir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  return p.substr(0, p.rfind('/'));
}

TEST(HelpMenu, OpensTheContentsBesideTheProgram) {
  App();
  PlatformScope scope;
  RecordingShell shell;
  Platform().shell = &shell;
  TfrmMain w;
  QAction* help = MenuItem(w, QStringLiteral("Ferrovanヘルプ(&H)"));
  ASSERT_NE(help, nullptr);

  help->trigger();
  // The test program has no manual beside it, so the first place looked at
  // is the one asked for: the build tree's layout.
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], ThisProgramDir() + "/doc/help/index.html");

  shell.fail = true;
  help->trigger();
  EXPECT_EQ(scope.messages.shown.size(), 1u);
}

}  // namespace
}  // namespace fv::test
