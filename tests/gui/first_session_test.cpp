// A newcomer's first session from start to restart, done as the user does
// it and checked by what the window shows: the start-up dialog creates the
// catalog, a folder is registered, browsed, searched, its duplicates
// listed, a file commented and another marked, a listing written; after a
// restart the catalog, the comment, the mark, the place and the layout are
// as they were left.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "browse/row_format.h"
#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "dupes/result_store.h"
#include "gui_app.h"
#include "platform/drives.h"
#include "platform/main_thread.h"
#include "platform/paths.h"
#include "reading/registration.h"
#include "reading/registration_dialog.h"
#include "settings/history.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/comment_panel.h"
#include "ui/command_actions.h"
#include "ui/dup_controller.h"
#include "ui/dup_result_page.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/reading_controller.h"
#include "ui/search_page.h"

namespace fv::test {
namespace {

// One fixed disk; a folder chosen in the registration dialog gets the
// letter X.
class OneDiskTable : public DriveTable {
 public:
  std::map<char, DriveEntry> drives;
  std::vector<DriveEntry> List() override {
    std::vector<DriveEntry> v;
    for (auto& [l, d] : drives) v.push_back(d);
    return v;
  }
  std::optional<DriveEntry> Find(char letter) override {
    auto it = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    if (it == drives.end()) return std::nullopt;
    return it->second;
  }
  bool Volume(char letter, DriveVolume& out) override {
    if (!drives.count(letter)) return false;
    out = {"", "", 255};
    return true;
  }
  std::int32_t ClusterSize(char letter) override { return drives.count(letter) ? 4096 : 0; }
  double FreeSpace(char) override { return 5e9; }
  bool Eject(char, std::string&) override { return false; }
  DriveEdit Bind(char, const std::string&, std::string&) override { return DriveEdit::Refused; }
  DriveEdit Unbind(char, std::string&) override { return DriveEdit::Refused; }
  char LetterForFolder(const std::string& folder, std::string&) override {
    Add('X', folder);
    return 'X';
  }
  void Add(char letter, const std::string& root) {
    DriveEntry d;
    d.letter = letter;
    d.type = DriveType::Fixed;
    d.root = root;
    d.source = DriveSource::Mount;
    drives[letter] = d;
  }
};

// The text of a file-list row's cell of a data column, and the row named so.
QString Cell(const QAbstractItemModel* m, int row, int kind) {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->index(row, c).data(kKindRole).toInt() == kind) return m->index(row, c).data().toString();
  return QStringLiteral("<no column>");
}
int RowNamed(const QAbstractItemModel* m, const char* name) {
  for (int r = 0; r < m->rowCount(); ++r)
    if (Cell(m, r, kFileColName) == QString::fromUtf8(name)) return r;
  return -1;
}
QStringList Names(const QAbstractItemModel* m) {
  QStringList names;
  for (int r = 0; r < m->rowCount(); ++r) names << Cell(m, r, kFileColName);
  names.sort();
  return names;
}
QStringList Column(const QAbstractItemModel* m, int column) {
  QStringList v;
  for (int r = 0; r < m->rowCount(); ++r) v << m->index(r, column).data().toString();
  return v;
}

// Runs `act` on the first modal dialog of this name once it shows; one
// that stays open after it fails the test and is closed.
void WhenShown(const char* name, std::function<void(QWidget&)> act) {
  auto* t = new QTimer;
  t->setInterval(5);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(t, &QTimer::timeout, [t, name, act, ticks] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->objectName() != QLatin1String(name) && ++*ticks > 1000) {
      ADD_FAILURE() << "expected " << name << ", " << d->objectName().toStdString() << " is open";
      d->reject();
      return;
    }
    if (!d || d->objectName() != QLatin1String(name)) return;
    t->stop();
    t->deleteLater();
    act(*d);
    if (d->isVisible()) {
      ADD_FAILURE() << name << " stayed open";
      d->reject();
    }
  });
  t->start();
}

class FirstSession : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    Fresh();
    Platform().drives = &table;
    table.Add('C', MakeTempDir());
    home = MakeTempDir();
    // The folder to register: two files share a name.
    media = MakeTempDir() + "/holiday";
    RunCommand("mkdir -p '" + media + "/docs' '" + media + "/photos/summer'");
    WriteFile(media + "/readme.txt", "top level");
    WriteFile(media + "/docs/report.txt", std::string(5000, 'r'));
    WriteFile(media + "/docs/notes.txt", "n");
    WriteFile(media + "/docs/readme.txt", "docs");
    WriteFile(media + "/photos/img001.jpg", "1");
    WriteFile(media + "/photos/img002.jpg", "22");
    WriteFile(media + "/photos/summer/beach.jpg", "333");
  }
  void TearDown() override {
    for (dupes::ResultStore* s : {&dupes::Duplicates(), &dupes::Similars()}) s->DeleteStore();
    Fresh();
  }
  // No settings, no history: as on a new machine.
  static void Fresh() {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
    Platform().files->Remove(BrowsingHistory::HistoryFilePath(), err);
  }
  // What main() does: the window, the start-up catalog, the first showing.
  std::unique_ptr<TfrmMain> StartProgram() {
    auto w = std::make_unique<TfrmMain>();
    if (!TheLifecycle().OpenStartupCatalog()) return nullptr;
    w->Start();
    w->show();
    QCoreApplication::processEvents();
    // The stores of a catalog that has them are read in the background.
    for (int i = 0; i < 5000 && w->Dup().LoadersRunning(); ++i) {
      RunMainThreadTasks();
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    EXPECT_FALSE(w->Dup().LoadersRunning());
    QCoreApplication::processEvents();
    return w;
  }
  QString TreeCaption(TfrmMain& w) {
    return w.findChild<QTreeView*>("TreeView1")->currentIndex().data().toString();
  }

  PlatformScope scope;
  OneDiskTable table;
  std::string home, media;
};

// Fails as soon as a step goes wrong: later steps build on it.
TEST_F(FirstSession, FromTheFirstStartToTheSameStateAfterARestart) {
  // 1. No catalog yet: the start-up dialog asks for one and it is created.
  scope.dialogs.answers = {home + "/mine"};
  std::unique_ptr<TfrmMain> w = StartProgram();
  ASSERT_TRUE(w);
  ASSERT_EQ(scope.dialogs.requests.size(), 1u);
  EXPECT_EQ(scope.dialogs.requests[0].title, Sj("◆メディア管理DBファイルの作成"));
  EXPECT_TRUE(Platform().files->Exists(home + "/mine.fvd"));
  EXPECT_EQ(w->windowTitle(), MainWindowTitle());
  QTreeView* tree = w->findChild<QTreeView*>("TreeView1");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0)), 0);
  auto* pages = w->findChild<QTabWidget*>("pgcMain");
  EXPECT_FALSE(pages->isTabVisible(1));  // no search before there is a medium

  // 2. The registration dialog: "フォルダを指定..." picks the folder, the
  // name is typed, "読込む". The follow-up question is answered "いいえ".
  w->Reading().runDialog = [&](Registration& reg) {
    TfrmDrive d(reg, w.get());
    EXPECT_EQ(d.cmbDrive->itemText(d.cmbDrive->count() - 1), U("フォルダを指定..."));
    scope.dialogs.answers = {media};
    d.cmbDrive->setCurrentIndex(d.cmbDrive->count() - 1);
    EXPECT_TRUE(d.cmbDrive->currentText().startsWith(QLatin1Char('X'))) << d.cmbDrive->currentText().toStdString();
    d.cmbName->setEditText(QStringLiteral("HOLIDAY"));
    d.cmdRead->click();
    return d.result() == QDialog::Accepted;
  };
  scope.messages.answers = {MsgResult::No};
  w->Run(Cmd::ReadMedium);
  EXPECT_EQ(scope.messages.TextsUtf8().find("「重複ファイル」と「似たようなファイル」の検索処理を行いますか？"), 0u)
      << scope.messages.TextsUtf8();
  ASSERT_EQ(TreeCaption(*w), QStringLiteral("HOLIDAY"));
  QAbstractItemModel* list = w->List().Model();
  EXPECT_EQ(Names(list), (QStringList{"docs", "photos", "readme.txt"}));
  EXPECT_TRUE(pages->isTabVisible(1));

  // 3. Into "docs" by opening its row.
  w->List().SelectRow(RowNamed(list, "docs"));
  emit w->List().DetailsView()->activated(w->List().DetailsView()->currentIndex());
  ASSERT_EQ(TreeCaption(*w), QStringLiteral("docs"));
  EXPECT_EQ(Names(list), (QStringList{"notes.txt", "readme.txt", "report.txt"}));
  EXPECT_EQ(Cell(list, RowNamed(list, "report.txt"), kFileColSize), QStringLiteral("5,000"));

  // 4. The search page: "*.jpg" over every medium.
  WhenShown("frmFileSearch", [](QWidget& d) {
    d.findChild<QLineEdit*>("txtName1")->setText(QStringLiteral("*.jpg"));
    d.findChild<QCheckBox*>("chkFile")->setChecked(true);
    d.findChild<QPushButton*>("cmdSearch")->click();
  });
  w->Run(Cmd::Search, false, false, Place::SearchTools);
  EXPECT_EQ(pages->currentWidget(), &w->Search());
  QTreeView* found = w->findChild<QTreeView*>("lvSearch");
  ASSERT_TRUE(found);
  EXPECT_EQ(Column(found->model(), 0), (QStringList{"beach.jpg", "img001.jpg", "img002.jpg"}));
  EXPECT_EQ(Column(found->model(), 2),
            (QStringList{"HOLIDAY\\photos\\summer", "HOLIDAY\\photos", "HOLIDAY\\photos"}));
  EXPECT_EQ(w->Search().StatusText(1), QStringLiteral("3 件検出"));

  // 5. The duplicate search from the menu, then its one group opened.
  QAction* dupSearch = MenuItem(*w, QStringLiteral("重複ファイル検索(&S)..."));
  ASSERT_TRUE(dupSearch);
  dupSearch->trigger();
  ASSERT_TRUE(pages->isTabVisible(2));
  pages->setCurrentWidget(&w->DupPage());
  QTreeView* kinds = w->DupPage().KindsGrid();
  ASSERT_EQ(kinds->model()->rowCount(), 1);
  EXPECT_EQ(kinds->model()->index(0, 3).data().toString(), QStringLiteral("readme.txt"));
  w->DupPage().SelectKind(0);
  QAbstractItemModel* members = w->DupPage().DetailGrid()->model();
  ASSERT_EQ(members->rowCount(), 2);
  EXPECT_EQ(w->DupPage().StatusText(1), U("2件の詳細情報"));

  // 6. Back in "docs": a comment on report.txt, a mark on notes.txt.
  pages->setCurrentIndex(0);
  ASSERT_TRUE(w->SelectPath("HOLIDAY\\docs"));
  w->List().SelectRow(RowNamed(list, "report.txt"));
  auto* panel = w->findChild<CommentPanel*>("pnlComment");
  ASSERT_TRUE(panel);
  panel->txtComment->setText(QStringLiteral("締切は月末"));
  panel->cmdCommentSet->click();
  EXPECT_EQ(Cell(list, RowNamed(list, "report.txt"), kFileColComment), QStringLiteral("締切は月末"));
  const int notes = RowNamed(list, "notes.txt");
  w->List().SelectRow(notes);
  w->Run(Cmd::ToggleMark, false, false, Place::ListTools);
  EXPECT_TRUE(list->index(notes, 0).data(kMarkRole).toBool());
  EXPECT_FALSE(list->index(RowNamed(list, "report.txt"), 0).data(kMarkRole).toBool());

  // 7. The clipboard settings send listings to a file; the folder's names
  // are written there.
  WhenShown("TfrmEnvClipbord", [](QWidget& d) {
    d.findChild<QCheckBox*>("chkFileWrite")->setChecked(true);
    d.findChild<QPushButton*>("cmdSet")->click();
  });
  w->Run(Cmd::ClipboardSettings);
  w->List().CurrentView()->selectAll();
  scope.dialogs.answers = {home + "/docs-listing"};
  w->Run(Cmd::CopyName, false, false, Place::ListPopupCopy);
  EXPECT_EQ(ReadFile(home + "/docs-listing.txt"),
            Sj("\"名前\"\r\n\"notes.txt\"\r\n\"readme.txt\"\r\n\"report.txt\"\r\n"));

  // The user arranges the window, steps back once, and closes it.
  ASSERT_TRUE(w->SelectPath("HOLIDAY\\photos"));
  w->Run(Cmd::Back);
  ASSERT_EQ(TreeCaption(*w), QStringLiteral("docs"));
  const EntryId place = w->CurrentNodeId();
  const std::string back_hint = w->history().BackHint();
  w->setGeometry(70, 80, 930, 610);
  auto* split = w->findChild<QSplitter*>("splMain");
  split->setSizes({311, 619});
  const int tree_width = split->sizes()[0];
  QAction* property = w->Commands().At(Cmd::ToggleProperty, Place::ListTools);
  ASSERT_TRUE(property && property->isChecked());
  property->trigger();
  ASSERT_FALSE(w->findChild<QWidget*>("pnlPropertyArea")->isVisible());
  scope.messages.shown.clear();
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
  w.reset();

  // 8. The next start: no dialog, the same catalog, place and layout.
  scope.dialogs.requests.clear();
  w = StartProgram();
  ASSERT_TRUE(w);
  EXPECT_TRUE(scope.dialogs.requests.empty());
  EXPECT_EQ(TheCatalog().CatalogPath(), home + "/mine.fvd");
  EXPECT_EQ(TreeCaption(*w), QStringLiteral("docs"));
  EXPECT_EQ(w->CurrentNodeId(), place);
  // Only the newest items are kept, so the count in the hint may shrink;
  // the step back still leads where it led.
  const std::string hint = w->history().BackHint();
  EXPECT_EQ(hint.substr(hint.find(']')), back_hint.substr(back_hint.find(']')));
  EXPECT_EQ(w->history().Position() + 1, static_cast<int>(w->history().Items().size()));
  list = w->List().Model();
  EXPECT_EQ(Cell(list, RowNamed(list, "report.txt"), kFileColComment), QStringLiteral("締切は月末"));
  EXPECT_TRUE(list->index(RowNamed(list, "notes.txt"), 0).data(kMarkRole).toBool());
  EXPECT_FALSE(list->index(RowNamed(list, "readme.txt"), 0).data(kMarkRole).toBool());
  EXPECT_EQ(w->geometry(), QRect(70, 80, 930, 610));
  EXPECT_EQ(w->findChild<QSplitter*>("splMain")->sizes()[0], tree_width);
  EXPECT_FALSE(w->findChild<QWidget*>("pnlPropertyArea")->isVisible());
  EXPECT_FALSE(w->Commands().At(Cmd::ToggleProperty, Place::ListTools)->isChecked());
  // The duplicate list was read back from its store.
  pages = w->findChild<QTabWidget*>("pgcMain");
  ASSERT_TRUE(pages->isTabVisible(2));
  pages->setCurrentWidget(&w->DupPage());
  EXPECT_EQ(w->DupPage().KindsGrid()->model()->rowCount(), 1);
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

}  // namespace
}  // namespace fv::test
