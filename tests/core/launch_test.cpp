// Opening, showing and copying catalogued files: the launch dialog's rules
// and the three commands, over a fake drive table and shell.

#include <gtest/gtest.h>

#include "support/launch_fakes.h"
#include "ui/logic/launch.h"

namespace fv {
namespace {

using test::Sj;

struct LaunchTest : test::LaunchFixture {
  Launcher launcher{cat};
  std::vector<LaunchMode> dialogs;         // modes the launch dialog opened in
  std::vector<CopyPlan> copies;
  std::function<void(FvExplorer&)> inDialog;  // what the user does there

  LaunchTest() {
    launcher.hooks.showDialog = [this](FvExplorer& d) {
      dialogs.push_back(d.mode());
      if (inDialog) inDialog(d);
    };
    launcher.hooks.runCopy = [this](const CopyPlan& p) { copies.push_back(p); };
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& s : scope.messages.shown) t.push_back(s.text);
    return t;
  }
};

const std::string kNotMounted = "ドライブにメディアがマウントされていません\r\r[はい]　：リトライ\r[いいえ]：ドライブ変更\r"
                                "[キャンセル]：処理中止";

TEST_F(LaunchTest, DialogFieldsByMode) {
  const struct {
    LaunchMode mode;
    const char* title;
    const char* action;
  } modes[] = {{LaunchMode::Explorer, "エクスプローラを起動", "起動"},
               {LaunchMode::Open, "ファイルを開く", "開く"},
               {LaunchMode::Copy, "ファイルのコピー", "コピー"}};
  for (const auto& m : modes) {
    FvExplorer d(cat, Id(4), m.mode);
    EXPECT_EQ(Sj(m.title), d.Title());
    EXPECT_EQ(Sj(m.action), d.ActionCaption());
  }
  FvExplorer d(cat, Id(4), LaunchMode::Open);
  EXPECT_EQ("DISC", d.medium_name);
  EXPECT_EQ("sub\\c.txt", d.file_name);
  EXPECT_EQ('Q', d.drive);
  EXPECT_FALSE(d.change_enabled);
  EXPECT_TRUE(d.change_ticked);
  ASSERT_EQ(20u, d.media_rows.size());
  EXPECT_EQ(Sj("ﾒﾃﾞｨｱの種類"), d.media_rows.front().caption);
  EXPECT_EQ("CD/DVD", d.media_rows.front().text);
  EXPECT_EQ(Sj("一番大きいﾌｧｲﾙｻｲｽﾞ"), d.media_rows.back().caption);

  // A file directly in the root: its own name.
  EXPECT_EQ("a.txt", FvExplorer(cat, Id(1), LaunchMode::Open).file_name);

  // The box follows the chosen drive.
  d.SelectDrive('r');
  EXPECT_EQ('R', d.drive);
  EXPECT_TRUE(d.change_enabled);
  d.SelectDrive('Q');
  EXPECT_FALSE(d.change_enabled);

  // A medium without a stored letter starts at C; the list offers it even
  // though the system has no C.
  cat.SetDriveById(Id(0), "");
  FvExplorer none(cat, Id(1), LaunchMode::Open);
  EXPECT_EQ('C', none.drive);
  auto choices = none.DriveChoices();
  ASSERT_EQ(2u, choices.size());
  EXPECT_EQ('C', choices[0].letter);
  EXPECT_EQ('Q', choices[1].letter);
  EXPECT_EQ(Sj("Q:  [CD/DVD]  DISC  (") + disc + ")", choices[1].text);
}

// The action button on the medium's drive and on another, with the box
// ticked and unticked: the file is used, and the new drive is stored only
// when ticked.
TEST_F(LaunchTest, ActionOnTheRightMediumStoresTheDriveOnlyWhenTicked) {
  drives.drives['R'] = drives.drives['Q'];
  const struct {
    char drive;
    bool ticked;
    std::string stored;
  } cases[] = {{'Q', true, "q"}, {'R', false, "q"}, {'R', true, "r"}};
  for (const auto& c : cases) {
    cat.SetDriveById(Id(0), "q");
    shell.opened.clear();
    FvExplorer d(cat, Id(4), LaunchMode::Open);
    d.SelectDrive(c.drive);
    d.change_ticked = c.ticked;
    EXPECT_EQ(FvExplorer::Press::Done, d.ActionClicked());
    ASSERT_EQ(1u, shell.opened.size());
    EXPECT_EQ(disc + "/sub/c.txt", shell.opened[0]);
    EXPECT_EQ(c.stored, StoredDrive()) << c.drive << c.ticked;
  }
  EXPECT_TRUE(scope.messages.shown.empty());

  FvExplorer show(cat, Id(3), LaunchMode::Explorer);
  EXPECT_EQ(FvExplorer::Press::Done, show.ActionClicked());
  EXPECT_EQ(std::vector<std::string>{disc + "/sub"}, shell.shown);
  FvExplorer copy(cat, Id(1), LaunchMode::Copy);
  EXPECT_EQ(FvExplorer::Press::Done, copy.ActionClicked());
  EXPECT_EQ(disc + "/a.txt", copy.native_path);
  EXPECT_EQ(1u, shell.opened.size());

  // The desktop failing to open the file is told.
  shell.fail = true;
  FvExplorer d(cat, Id(1), LaunchMode::Open);
  EXPECT_EQ(FvExplorer::Press::Done, d.ActionClicked());
  ASSERT_EQ(1u, scope.messages.shown.size());
  EXPECT_EQ(0u, scope.messages.shown[0].text.find(Sj("ファイルを開けませんでした")));
}

TEST_F(LaunchTest, ActionOnAWrongOrMissingMedium) {
  drives.drives['R'] = drives.drives['Q'];
  drives.drives['R'].label = "OTHER";
  drives.drives['S'] = drives.drives['Q'];
  drives.drives['S'].serial = "9999";
  drives.drives['T'] = drives.drives['Q'];
  drives.drives['T'].mounted = false;
  using P = FvExplorer::Press;
  const struct {
    char drive;
    std::vector<MsgResult> answers;
    P press;
    std::vector<std::string> texts;
  } cases[] = {
      {'R', {MsgResult::Yes}, P::Stay, {"ボリューム名不一致"}},
      {'R', {MsgResult::No}, P::Close, {"ボリューム名不一致"}},
      {'S', {MsgResult::Yes}, P::Stay, {"シリアルNo不一致"}},
      {'T', {MsgResult::No}, P::Stay, {"T " + kNotMounted}},
      {'T', {MsgResult::Cancel}, P::Close, {"T " + kNotMounted}},
      // Three attempts, then the dialog waits for another drive.
      {'T', {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes}, P::Stay,
       {"T " + kNotMounted, "T " + kNotMounted, "T " + kNotMounted}},
  };
  for (const auto& c : cases) {
    scope.messages.shown.clear();
    scope.messages.answers = c.answers;
    FvExplorer d(cat, Id(1), LaunchMode::Open);
    d.SelectDrive(c.drive);
    EXPECT_EQ(c.press, d.ActionClicked()) << c.drive;
    ASSERT_EQ(c.texts.size(), scope.messages.shown.size()) << c.drive;
    for (std::size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(0u, scope.messages.shown[i].text.find(Sj(c.texts[i]))) << c.drive;
  }
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ("q", StoredDrive());
}

TEST_F(LaunchTest, FolderChosenInTheDialogGetsALetter) {
  const std::string other = test::MakeTempDir();
  FvExplorer d(cat, Id(1), LaunchMode::Open);
  EXPECT_FALSE(d.ChooseFolder());  // cancelled
  scope.dialogs.answers = {other};
  ASSERT_TRUE(d.ChooseFolder());
  EXPECT_EQ(std::vector<std::string>{other}, drives.bound);
  EXPECT_EQ('D', d.drive);
  EXPECT_TRUE(d.change_enabled);
  EXPECT_EQ(Sj("フォルダを指定..."), scope.dialogs.requests.back().title);
}

TEST_F(LaunchTest, OpenCommandChecksTheMediumFirst) {
  // Mounted: opened without the dialog.
  launcher.OpenCommand(Id(4));
  EXPECT_EQ(std::vector<std::string>{disc + "/sub/c.txt"}, shell.opened);
  EXPECT_TRUE(dialogs.empty());

  // Not mounted, Yes three times: the command ends without the dialog.
  drives.drives['Q'].mounted = false;
  scope.messages.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
  launcher.OpenCommand(Id(4));
  EXPECT_EQ(3u, scope.messages.shown.size());
  EXPECT_TRUE(dialogs.empty());

  // Wrong disc, Yes: the dialog in the open mode, where the disc is found
  // in another drive and that drive is stored.
  drives.drives['Q'] = {DriveType::CdRom, disc, true, "OTHER", "ABCD"};
  drives.drives['R'] = {DriveType::CdRom, disc, true, "DISC", "ABCD"};
  scope.messages.answers = {MsgResult::Yes};
  inDialog = [](FvExplorer& d) {
    d.SelectDrive('R');
    EXPECT_EQ(FvExplorer::Press::Done, d.ActionClicked());
  };
  launcher.OpenCommand(Id(4));
  EXPECT_EQ(std::vector<LaunchMode>{LaunchMode::Open}, dialogs);
  EXPECT_EQ(2u, shell.opened.size());
  EXPECT_EQ("r", StoredDrive());
}

TEST_F(LaunchTest, ExplorerAndCopyRefuseWithoutATarget) {
  launcher.ExplorerCommand({}, false);
  TRecord medium = Row(0);
  launcher.ExplorerCommand({&medium}, true);
  launcher.CopyCommand({&medium}, true);
  EXPECT_EQ((std::vector<std::string>{Sj("対象のファイル（フォルダ）が不明です。"),
                                      Sj("メディア指定ではエクスプローラ起動できません"),
                                      Sj("メディア指定ではファイルコピーはできません")}),
            Texts());
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(copies.empty());

  TRecord sub = Row(3);
  launcher.ExplorerCommand({&sub}, false);
  EXPECT_EQ(std::vector<LaunchMode>{LaunchMode::Explorer}, dialogs);
}

TEST_F(LaunchTest, CopyCommandPlansTheCopy) {
  const std::string to = test::MakeTempDir();
  TRecord a = Row(1), b = Row(2);

  // Two files: the folder only, each keeps its name.
  scope.dialogs.answers = {to};
  launcher.CopyCommand({&a, &b}, false);
  ASSERT_EQ(1u, copies.size());
  EXPECT_EQ(to, copies[0].folder);
  ASSERT_EQ(2u, copies[0].sources.size());
  EXPECT_EQ(disc + "/a.txt", copies[0].sources[0].path);
  EXPECT_EQ("a.txt", copies[0].sources[0].name);
  EXPECT_EQ(disc + "/b.txt", copies[0].sources[1].path);
  EXPECT_EQ("b.txt", copies[0].sources[1].name);
  EXPECT_TRUE(scope.dialogs.text_requests.empty());
  EXPECT_EQ(Sj("フォルダを指定してください"), scope.dialogs.requests[0].title);

  // One file: the name prompt; the folder dialog starts where it ended.
  scope.dialogs.answers = {to};
  scope.dialogs.texts = {Sj("新しい名前.txt")};
  launcher.CopyCommand({&a}, false);
  ASSERT_EQ(2u, copies.size());
  EXPECT_EQ(to, scope.dialogs.requests[1].initial_dir);
  ASSERT_EQ(1u, scope.dialogs.text_requests.size());
  EXPECT_EQ(Sj("ファイル名変更"), scope.dialogs.text_requests[0].title);
  EXPECT_EQ(Sj("コピー先のファイル名を入力"), scope.dialogs.text_requests[0].prompt);
  EXPECT_EQ("a.txt", scope.dialogs.text_requests[0].proposal);
  EXPECT_EQ("新しい名前.txt", copies[1].sources[0].name);

  // Cancelling the prompt keeps the proposal; a name with a folder in it
  // is refused; no folder chosen stops.
  scope.dialogs.answers = {to, to};
  scope.dialogs.texts = {std::nullopt, std::string("../x")};
  launcher.CopyCommand({&a}, false);
  launcher.CopyCommand({&a}, false);
  launcher.CopyCommand({&a}, false);
  ASSERT_EQ(3u, copies.size());
  EXPECT_EQ("a.txt", copies[2].sources[0].name);
  EXPECT_EQ(1u, scope.messages.shown.size());

  // The medium in another drive: the copy reads from the drive that passed.
  drives.drives['Q'].mounted = false;
  const std::string moved = test::MakeTempDir();
  drives.drives['R'] = {DriveType::CdRom, moved, true, "DISC", "ABCD"};
  scope.messages.answers = {MsgResult::No};
  inDialog = [](FvExplorer& d) {
    d.SelectDrive('R');
    d.change_ticked = false;
    d.ActionClicked();
  };
  scope.dialogs.answers = {to};
  launcher.CopyCommand({&a, &b}, false);
  EXPECT_EQ(std::vector<LaunchMode>{LaunchMode::Copy}, dialogs);
  ASSERT_EQ(4u, copies.size());
  ASSERT_EQ(2u, copies[3].sources.size());
  EXPECT_EQ(moved + "/a.txt", copies[3].sources[0].path);
  EXPECT_EQ("q", StoredDrive());
}

}  // namespace
}  // namespace fv
