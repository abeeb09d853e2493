// The window's rules for the duplicate and similar searches, without a
// screen: the follow-up after media changes, the re-search question, the
// first-search commands, the caption suffix and a store that cannot be
// written.

#include <gtest/gtest.h>

#include <map>

#include "browse_fixture.h"
#include "catalog/lifecycle.h"
#include "dupes/media_source.h"
#include "media_meta/name_lists.h"
#include "dupes/result_store.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/logic/dup_search_flow.h"

namespace fv::test {
namespace {

using dupes::StoreMode;

// Fixture with two fixed media, each holding a text file whose name differs from the other's only
// in case, plus one photo_N.jpg file. The run hook records each store's mode and the caption in
// force at that moment, then runs detection synchronously. The other hooks record the caption
// suffix, whether each first-search command is shown, and every results-changed notification.
class DupSearchFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    // The catalog file's name sets the store paths that later tests expect: Default.dup and
    // Default.lik in the same folder.
    ASSERT_TRUE(cat.CreateCatalog(dir + "/Default.fvd"));
    // In each tree entry, -1 marks the medium as the root, and 0 places a file under entry 0. The
    // file entries carry their sizes as the last field.
    ASSERT_TRUE(StoreTree(cat, {{-1, kKindFixed, "HD1"}, {0, kKindFile, "a.txt", 10}, {0, kKindFile, "photo_1.jpg", 5}}));
    ASSERT_TRUE(StoreTree(cat, {{-1, kKindFixed, "HD2"}, {0, kKindFile, "A.TXT", 20}, {0, kKindFile, "photo_2.jpg", 6}}));
    // Recount runs once both media are stored, so the flow's first Update sees both of them.
    cat.Recount();
    // Captions are pushed before detection runs, so the captions list holds the suffix that was
    // showing while each run went on.
    flow.hooks.run = [this](dupes::ResultStore& s) {
      runs.push_back(s.Mode());
      captions.push_back(caption);
      DupRunResult r;
      r.outcome = s.RunDetection(media, nullptr);
      return r;
    };
    flow.hooks.caption = [this](const std::string& suffix) { caption = suffix; };
    flow.hooks.firstSearchShown = [this](Cmd c, bool shown) { first_shown[c] = shown; };
    flow.hooks.resultsChanged = [this](StoreMode m) { changed.push_back(m); };
    // Attaching to the lifecycle hooks is what lets life.AfterMediaChange() reach this flow in the
    // follow-up test.
    flow.AttachTo(life.hooks);
    // Update runs before any test body, so first_shown already holds both first-search commands
    // when the first test reads them.
    flow.Update();
  }
  // Both stores' loaders are awaited and the main-thread queue is drained, so no loader work or
  // queued task outlives the fixture's members.
  void TearDown() override {
    dup.WaitForLoader();
    like.WaitForLoader();
    RunMainThreadTasks();
  }
  PlatformScope scope;
  std::string dir;
  // Declaration order is construction order: cat must come before life, media and flow, which take
  // it by reference. dup and like must likewise come before flow.
  Catalog cat;
  CatalogLifecycle life{cat};
  dupes::CatalogMedia media{cat};
  dupes::ResultStore dup{StoreMode::Duplicate}, like{StoreMode::Similar};
  DupSearchFlow flow{cat, dup, like, &media};
  std::vector<StoreMode> runs, changed;
  std::vector<std::string> captions;
  std::string caption;
  std::map<Cmd, bool> first_shown;
};

TEST_F(DupSearchFlowTest, FirstSearchesRunWithoutAQuestionAndHideTheirCommand) {
  EXPECT_TRUE(first_shown[Cmd::DupSearch]);
  EXPECT_TRUE(first_shown[Cmd::LikeSearch]);
  // Command returns true when the search went ahead. No store exists yet, so neither first search
  // asks a question.
  EXPECT_TRUE(flow.Command(Cmd::DupSearch));
  EXPECT_TRUE(flow.Command(Cmd::LikeSearch));
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
  EXPECT_EQ(runs, (std::vector<StoreMode>{StoreMode::Duplicate, StoreMode::Similar}));
  // The suffix is on while each run goes on and off afterwards.
  EXPECT_EQ(captions, (std::vector<std::string>{Sj(" [重複ファイル検索中...]"), Sj(" [似たようなファイル検索中...]")}));
  EXPECT_EQ(caption, "");
  EXPECT_FALSE(first_shown[Cmd::DupSearch]);
  EXPECT_FALSE(first_shown[Cmd::LikeSearch]);
  // The two case-differing text names make up the single duplicate group, so "a.txt" is found with
  // two members.
  EXPECT_EQ(dup.GroupCount(), 1);
  EXPECT_EQ(dup.FindKindSize("a.txt"), 2);
  // "photo" is the word shared by photo_1.jpg and photo_2.jpg, so the similar store lists both
  // files under it.
  EXPECT_EQ(like.FindWord("photo").size, 2);
  EXPECT_EQ(changed, (std::vector<StoreMode>{StoreMode::Duplicate, StoreMode::Similar}));

  // A command takes the separator set from the settings; a run a result
  // page asks for keeps the current one.
  like.SetSeparators("#");
  // Passing false keeps the store's current separators ("#") instead of rereading them.
  // Command(LikeSearch) below rereads them from REG_LikeKey.
  flow.Search(StoreMode::Similar, false);
  EXPECT_EQ(like.Separators(), "#");
  flow.Command(Cmd::LikeSearch);
  EXPECT_EQ(like.Separators(), ReadSettingString(SettingKey::REG_LikeKey));
}

// Each re-search command shows exactly one Yes/No question, and only a Yes starts a run.
TEST_F(DupSearchFlowTest, ReSearchesAskFirst) {
  struct Case {
    Cmd cmd;
    MsgResult answer;
    const char* question;
    bool runs;
  };
  const Case cases[] = {
      {Cmd::DupResearch, MsgResult::No, "重複ファイルの再検索処理を行いますか？", false},
      {Cmd::DupResearch, MsgResult::Yes, "重複ファイルの再検索処理を行いますか？", true},
      {Cmd::LikeResearch, MsgResult::No, "似たようなファイルの再検索処理を行いますか？", false},
      {Cmd::LikeResearch, MsgResult::Yes, "似たようなファイルの再検索処理を行いますか？", true},
  };
  for (const Case& c : cases) {
    runs.clear();
    scope.messages.shown.clear();
    // answers holds one reply per message box, so each case is answered with its own reply.
    scope.messages.answers = {c.answer};
    flow.Command(c.cmd);
    ASSERT_EQ(scope.messages.shown.size(), 1u);
    EXPECT_EQ(scope.messages.shown[0].text, Sj(c.question));
    EXPECT_EQ(scope.messages.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(runs.size(), c.runs ? 1u : 0u);
  }
}

// REG_DupSearchMode picks what AfterMediaChange does: 2 runs both searches silently, 0 asks first,
// and 1 discards both stores.
TEST_F(DupSearchFlowTest, FollowUpAfterMediaChangesByTheSearchMode) {
  const std::string dup_path = dir + "/Default.dup", like_path = dir + "/Default.lik";
  // 2: both searches run one after the other without a question.
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 2);
  life.AfterMediaChange();
  EXPECT_TRUE(scope.messages.shown.empty());
  EXPECT_EQ(runs, (std::vector<StoreMode>{StoreMode::Duplicate, StoreMode::Similar}));
  EXPECT_TRUE(Platform().files->Exists(dup_path));
  EXPECT_TRUE(Platform().files->Exists(like_path));

  // 0 answered Yes: the question, then both runs.
  runs.clear();
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 0);
  scope.messages.answers = {MsgResult::Yes};
  life.AfterMediaChange();
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(scope.messages.shown[0].text,
            Sj("「重複ファイル」と「似たようなファイル」の検索処理を行いますか？\r\r"
               "続けてメディアの追加/削除を行う場合には[いいえ]、\r"
               "続けてメディアの追加/削除を行わない場合には[はい]を推奨。"));
  // On Yes the question is followed by both runs, in the same order as mode 2.
  EXPECT_EQ(runs.size(), 2u);

  // 1: both stores deleted silently, their lists emptied and both
  // first-search commands back.
  runs.clear();
  scope.messages.shown.clear();
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 1);
  life.AfterMediaChange();
  EXPECT_TRUE(scope.messages.shown.empty());
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(Platform().files->Exists(dup_path));
  EXPECT_FALSE(Platform().files->Exists(like_path));
  // Discarding empties the in-memory group lists as well as deleting both files. That is why both
  // first-search commands are shown again.
  EXPECT_EQ(dup.LoadedGroupCount(), 0);
  EXPECT_EQ(like.LoadedGroupCount(), 0);
  EXPECT_TRUE(first_shown[Cmd::DupSearch]);
  EXPECT_TRUE(first_shown[Cmd::LikeSearch]);

  // 0 answered No: the same discarding.
  flow.Search(StoreMode::Duplicate);
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 0);
  scope.messages.answers = {MsgResult::No};
  life.AfterMediaChange();
  EXPECT_FALSE(Platform().files->Exists(dup_path));
  EXPECT_TRUE(first_shown[Cmd::DupSearch]);
}

// The fault makes opening Default.dup.tmp fail. The store is written through that temporary file,
// so the existing Default.dup and its loaded results survive the failure.
TEST_F(DupSearchFlowTest, AStoreThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  ASSERT_TRUE(flow.Search(StoreMode::Duplicate));
  scope.UseFaultyFiles();
  scope.faulty.faults.push_back({FaultyFileSystem::Op::Open, "Default.dup.tmp", 0, -1, 0, "Permission denied"});
  EXPECT_FALSE(flow.Search(StoreMode::Duplicate));
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Error);
  // The error text is built from the title, the store path and the system's reason, joined by CR
  // LF and ending in the reason.
  EXPECT_EQ(scope.messages.TextsUtf8(),
            "重複ファイルの検索結果を保存できませんでした\r\n" + dir + "/Default.dup\r\nPermission denied\n");
  EXPECT_EQ(caption, "");
  // The command stays hidden because the earlier successful store is still in place.
  EXPECT_FALSE(first_shown[Cmd::DupSearch]);
  EXPECT_EQ(dup.FindKindSize("a.txt"), 2);
}

// A classification filter that matches no medium leaves nothing to search. Command then returns
// false and hides both first-search commands.
TEST_F(DupSearchFlowTest, NoMediaInViewHidesBothFirstSearchesAndRunsNothing) {
  SetClassificationFilter(cat, "nothing here");
  EXPECT_FALSE(flow.Command(Cmd::DupSearch));
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(first_shown[Cmd::DupSearch]);
  EXPECT_FALSE(first_shown[Cmd::LikeSearch]);
}

// A second flow over the same catalog, with empty stores of its own, finds the Default.dup written
// by the first flow.
TEST_F(DupSearchFlowTest, AnExistingStoreLoadsInTheBackgroundAtOpen) {
  ASSERT_TRUE(flow.Search(StoreMode::Duplicate));
  // Another catalog object over the same file: its flow starts the loader.
  dupes::ResultStore dup2{StoreMode::Duplicate}, like2{StoreMode::Similar};
  DupSearchFlow other{cat, dup2, like2, &media};
  int finished = 0;
  other.hooks.loadersChanged = [&] { ++finished; };
  std::map<Cmd, bool> shown;
  other.hooks.firstSearchShown = [&](Cmd c, bool s) { shown[c] = s; };
  // Update hides DupSearch because a stored result exists and starts loading it in the background.
  // LikeSearch stays shown because no .lik file exists.
  other.Update();
  EXPECT_FALSE(shown[Cmd::DupSearch]);
  EXPECT_TRUE(shown[Cmd::LikeSearch]);
  EXPECT_TRUE(other.LoadersRunning());
  EXPECT_EQ(dup2.FindKindSize("a.txt"), 0);  // nothing found until handed over
  while (other.LoadersRunning()) WaitAndRunMainThreadTasks(std::chrono::milliseconds(50));
  EXPECT_EQ(dup2.FindKindSize("a.txt"), 2);
  // loadersChanged fires at least twice over the loader's lifetime.
  EXPECT_GE(finished, 2);
}

}  // namespace
}  // namespace fv::test
