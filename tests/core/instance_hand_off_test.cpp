// A later start's request to the running instance: the message's framing,
// the path the argument becomes, the window's rule for a request, and the
// catalog named at start-up or handed over.

#include <gtest/gtest.h>

#include "catalog/lifecycle.h"
#include "catalog_fixture.h"
#include "platform/instance_channel.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/logic/hand_off.h"

namespace fv::test {
namespace {

TEST(InstanceMessage, RoundTripsAnyBytesAndArrivesInPieces) {
  // An empty request, a UTF-8 path with a token, cp932 bytes, newlines inside the path and fields
  // thousands of bytes long must each decode to an equal request.
  const InstanceRequest cases[] = {
      {},
      {"/home/u/カタログ/Default.fvd", "kde-token_123"},
      {std::string("/mnt/\x83\x4a\x83\x5e\x83\x8d\x83\x4f.fvd"), ""},  // cp932 bytes, not UTF-8
      {"/tmp/two\nlines end\n", "t"},
      {"/tmp/" + std::string(5000, 'a') + ".fvd", std::string(300, 'x')},
  };
  for (const InstanceRequest& r : cases) {
    // Prefixes are tried byte by byte up to 40, then every 97 bytes; none may decode as complete
    // or invalid.
    const std::string msg = EncodeInstanceRequest(r);
    InstanceRequest got;
    ASSERT_EQ(DecodeInstanceRequest(msg, got), DecodeResult::Complete) << r.file;
    EXPECT_EQ(got, r);
    // Every cut short of the whole message waits for more.
    for (std::size_t n = 0; n < msg.size(); n += n < 40 ? 1 : 97)
      ASSERT_EQ(DecodeInstanceRequest(std::string_view(msg).substr(0, n), got), DecodeResult::Incomplete)
          << r.file << " cut at " << n;
  }
}

TEST(InstanceMessage, RefusesWhatIsNotARequestOfThisProgram) {
  const std::string good = EncodeInstanceRequest({"/a.fvd", "t"});
  // Only a header declaring 99999999 bytes: refused at once rather than waited for.
  std::string long_len = "FVHANDOFF 1\nfile 99999999\n";
  // Another protocol's text, another version, a declared length that does not match, a relative
  // path, an embedded NUL, an empty, negative or oversized length, fields out of order and a wrong
  // end line.
  const std::string cases[] = {
      "GET / HTTP/1.1\r\n\r\n",
      "FVHANDOFF 2\nfile 0\n\ntoken 0\n\nend\n",         // another version
      "FVHANDOFF 1\nfile 5\nrel.fvd\ntoken 0\n\nend\n",  // wrong length
      "FVHANDOFF 1\nfile 5\nx.fvd\ntoken 0\n\nend\n",    // relative path
      std::string("FVHANDOFF 1\nfile 7\n/a\0.fvd\ntoken 0\n\nend\n", 40),
      "FVHANDOFF 1\nfile \n",
      "FVHANDOFF 1\nfile -1\n",
      long_len,
      "FVHANDOFF 1\ntoken 0\n\nfile 0\n\nend\n",  // fields out of order
      good.substr(0, good.size() - 4) + "END\n",
  };
  for (const std::string& c : cases) {
    // Pre-filled so the check below shows that a refused message leaves the output untouched.
    InstanceRequest got{"unchanged", ""};
    EXPECT_EQ(DecodeInstanceRequest(c, got), DecodeResult::Invalid) << c;
    EXPECT_EQ(got.file, "unchanged");
  }
  // A peer that keeps sending without ever finishing is cut off.
  InstanceRequest got;
  // The declared 60000 bytes never end and the input runs past kMaxInstanceMessage; the decoder
  // answers Invalid instead of Incomplete.
  std::string endless = "FVHANDOFF 1\nfile 60000\n/" + std::string(kMaxInstanceMessage, 'a');
  EXPECT_EQ(DecodeInstanceRequest(endless, got), DecodeResult::Invalid);
}

TEST(InstanceMessage, ArgumentsBecomeWholePaths) {
  struct Case {
    std::string arg, cwd, want;
  } cases[] = {
      {"a.fvd", "/home/u", "/home/u/a.fvd"},
      {"./sub//a.fvd", "/home/u/", "/home/u/sub/a.fvd"},
      {"../x/a.fvd", "/home/u", "/home/u/../x/a.fvd"},  // a link may lie between
      {"/abs/./b//c.fvd", "/ignored", "/abs/b/c.fvd"},
      {"\x83\x4a.fvd", "/m", "/m/\x83\x4a.fvd"},
      {"", "/home/u", ""},
      {"rel.fvd", "", "rel.fvd"},
      {"file:///home/u/my%20cat%E3%81%82.fvd", "/x", "/home/u/my cat\xE3\x81\x82.fvd"},
      {"file://localhost/a.fvd", "/x", "/a.fvd"},
      {"file://server/a.fvd", "/x", "/x/file:/server/a.fvd"},  // not a local file: a name like any
  };
  for (const Case& c : cases) EXPECT_EQ(AbsoluteArgumentPath(c.arg, c.cwd), c.want) << c.arg;
}

TEST(HandOffRule, WhatTheRunningWindowDoesWithARequest) {
  // st fixes the open catalog at /c/open.fvd, so each case varies only the four flags.
  auto st = [](bool started, bool busy, bool modal, bool workers) {
    HandOffState s;
    s.started = started;
    s.busy = busy;
    s.modal = modal;
    s.workers_running = workers;
    s.open_catalog = "/c/open.fvd";
    return s;
  };
  struct Case {
    std::string file;
    HandOffState state;
    HandOffAction want;
  } cases[] = {
      {"", st(true, false, false, false), HandOffAction::Raise},
      {"", st(true, true, true, true), HandOffAction::Raise},
      {"/c/open.fvd", st(true, false, false, false), HandOffAction::Raise},
      {"/c/other.fvd", st(true, false, false, false), HandOffAction::Open},
      {"/c/other.fvd", st(true, false, false, true), HandOffAction::Wait},
      {"/c/other.fvd", st(true, true, false, false), HandOffAction::Refuse},
      {"/c/other.fvd", st(true, false, true, false), HandOffAction::Refuse},
      // Before the window shows its catalog (the start-up dialog may be open).
      {"/c/other.fvd", st(false, false, true, false), HandOffAction::Wait},
      {"/c/open.fvd", st(false, false, false, false), HandOffAction::Wait},
  };
  // Once started, an empty file or the open catalog only raises the window; another catalog opens,
  // waits while workers run, and is refused while busy or modal. Before start every named file
  // waits, the open one included.
  for (const Case& c : cases) EXPECT_EQ(DecideHandOff(c.file, c.state), c.want) << c.file;
  // The refusal text is cp932 with the path on its own last line.
  EXPECT_EQ(text::Cp932ToUtf8(HandOffRefusedText("/c/x.fvd")),
            "処理中...\r\n処理が完了してから、もう一度開いてください\r\n/c/x.fvd");
}

class NamedCatalogTest : public ::testing::Test {
 protected:
  // Empties the five open-history slots, creates last.fvd and named.fvd, stores the medium NAMED
  // that the tests later find in named.fvd, and remembers last.fvd as the catalog opened before.
  void SetUp() override {
    dir = MakeTempDir();
    for (SettingKey k : {SettingKey::REG_OpenHist01, SettingKey::REG_OpenHist02, SettingKey::REG_OpenHist03,
                         SettingKey::REG_OpenHist04, SettingKey::REG_OpenHist05})
      WriteSettingString(k, "");
    last = dir + "/last.fvd";
    named = dir + "/named.fvd";
    Catalog maker;
    EXPECT_TRUE(maker.CreateCatalog(last));
    EXPECT_TRUE(maker.CreateCatalog(named));
    EXPECT_TRUE(FakeMedium::Make("NAMED", 2).StoreInto(maker));
    CatalogLifecycle(maker).RememberCatalog(last);
    // The hooks record the order in which opening a catalog rebuilds the tree and resets the
    // history.
    life.hooks.resetHistory = [this] { calls += "reset;"; };
    life.hooks.rebuildTree = [this] { calls += "tree;"; };
  }
  // Settings keep each slot encoded; Hist returns the plain path.
  std::string Hist(SettingKey k) { return CatalogLifecycle::DecodeHistoryPath(ReadSettingString(k)); }
  PlatformScope scope;
  // cat is declared before life, which is built from it, so cat exists first.
  Catalog cat;
  CatalogLifecycle life{cat};
  std::string dir, last, named, calls;
};

TEST_F(NamedCatalogTest, AStartWithAFileOpensItAndRemembersIt) {
  ASSERT_TRUE(life.OpenStartupCatalog(named));
  EXPECT_TRUE(scope.dialogs.requests.empty());
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
  EXPECT_EQ(cat.CatalogPath(), named);
  EXPECT_EQ(cat.Counts().LiveMedia, 1);
  EXPECT_EQ(life.DisplayPath(), named);
  // Opening moves named to the first slot and pushes last down to the second.
  EXPECT_EQ(Hist(SettingKey::REG_OpenHist01), named);
  EXPECT_EQ(Hist(SettingKey::REG_OpenHist02), last);
  // The saved browsing history is the last catalog's: not to be followed.
  EXPECT_FALSE(life.StartupKeepsHistory());
  // The last catalog named again keeps it.
  Catalog c2;
  // A second lifecycle now finds named remembered, so the same start keeps the history.
  CatalogLifecycle l2(c2);
  ASSERT_TRUE(l2.OpenStartupCatalog(named));
  EXPECT_TRUE(l2.StartupKeepsHistory());
}

TEST_F(NamedCatalogTest, AStartWithAFileThatCannotBeOpenedSaysWhyAndOpensTheLastOne) {
  const std::string cut = dir + "/cut.fvd";
  // 700 bytes of x fail as TooShort; the missing path fails as Missing.
  WriteFile(cut, std::string(700, 'x'));
  struct Case {
    std::string file;
    LoadFailure why;
  } cases[] = {{dir + "/missing.fvd", LoadFailure::Missing}, {cut, LoadFailure::TooShort}};
  for (const Case& c : cases) {
    scope.messages.shown.clear();
    Catalog c1;
    CatalogLifecycle l1(c1);
    // The start still succeeds: the error is shown once and the last catalog opens instead, its
    // history kept and slot 1 unchanged.
    ASSERT_TRUE(l1.OpenStartupCatalog(c.file)) << c.file;
    ASSERT_EQ(scope.messages.shown.size(), 1u) << c.file;
    EXPECT_EQ(scope.messages.shown[0].text, LoadFailureText(c.file, c.why));
    EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(c1.CatalogPath(), last);
    EXPECT_TRUE(l1.StartupKeepsHistory());
    EXPECT_EQ(Hist(SettingKey::REG_OpenHist01), last);
  }
  // Nothing was made in place of the missing file, the cut one is as it was.
  EXPECT_FALSE(Platform().files->Exists(dir + "/missing.fvd"));
  EXPECT_EQ(ReadFile(cut), std::string(700, 'x'));
}

TEST_F(NamedCatalogTest, AHandedFileOpensLikeTheOpenCommandButIsNeverCreated) {
  ASSERT_TRUE(life.OpenStartupCatalog());
  ASSERT_EQ(cat.CatalogPath(), last);
  calls.clear();
  EXPECT_TRUE(life.OpenCatalogAt(named));
  EXPECT_EQ(cat.CatalogPath(), named);
  EXPECT_EQ(cat.Counts().LiveMedia, 1);
  EXPECT_EQ(Hist(SettingKey::REG_OpenHist01), named);
  // Opening rebuilds the tree before resetting the history.
  EXPECT_EQ(calls, "tree;reset;");

  // A missing file fails with the open error naming the path, creates nothing and leaves the named
  // catalog, slot 1 and the dialogs untouched.
  EXPECT_FALSE(life.OpenCatalogAt(dir + "/gone.fvd"));
  EXPECT_EQ(scope.messages.TextsUtf8(),
            "メディア管理DBファイルを開けませんでした\r\n" + dir + "/gone.fvd\r\nファイルがありません\n");
  EXPECT_FALSE(Platform().files->Exists(dir + "/gone.fvd"));
  EXPECT_EQ(cat.CatalogPath(), named);
  EXPECT_EQ(Hist(SettingKey::REG_OpenHist01), named);
  EXPECT_TRUE(scope.dialogs.requests.empty());
}

}  // namespace
}  // namespace fv::test
