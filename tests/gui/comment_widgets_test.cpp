/*
 * Tests the comment panel, the comment dialog and the property pane against a real catalog held by
 * a fixture. The fixture builds a fresh catalog with two fake media and fills the browser's file
 * list from the first one. Widgets read the selection through a callback over the fixture's
 * `selected` vector, so a test changes the selection by assigning that vector and, for the panel,
 * calling SelectionChanged. Each `rowsChanged` signal bumps a counter, and messages are captured
 * through the platform scope so their texts and icons can be checked.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "browse/comments.h"
#include "browse/hierarchy.h"
#include "core/catalog_fixture.h"
#include "gui_app.h"
#include "platform/clipboard.h"
#include "ui/comment_form.h"
#include "ui/comment_panel.h"
#include "ui/property_pane.h"

// Failures show the texts rather than their code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fv {
namespace {

using test::App;
using test::Sj;
using test::Child;
using test::U;

class CommentWidgetsTest : public ::testing::Test {
 protected:
  // Both media go into a catalog in a new temporary directory; DISC2's file named g1 shows up
  // later in the dialog's list. Filling the list from entry (0, 0) makes Row(i) the files of
  // DISC1.
  void SetUp() override {
    App();
    ASSERT_TRUE(cat.CreateCatalog(test::MakeTempDir() + "/Default.fvd"));
    ASSERT_TRUE(test::FakeMedium::Make("DISC1", 3).StoreInto(cat));
    ASSERT_TRUE(test::FakeMedium::Make("DISC2", 2, "g").StoreInto(cat));
    browser.PopulateFileList(MakeEntryId(0, 0));
  }
  // Reads the browser's current list, so after another PopulateFileList the same index names a
  // file of the newly shown medium.
  TRecord* Row(int i) { return &browser.file_list[static_cast<std::size_t>(i)]; }
  // The callable captures `this`, so widgets see whatever `selected` holds at the moment they ask,
  // not a copy taken at construction.
  SelectedRows Selection() {
    return [this] { return selected; };
  }
  template <typename Widget>
  void CountRowsChanged(Widget& w) {
    // Works for both CommentPanel and TfrmComment because each declares a `rowsChanged` signal.
    QObject::connect(&w, &Widget::rowsChanged, [this] { ++rows_changed; });
  }

  // Members are built in declaration order, so the platform scope exists before the catalog and is
  // destroyed after it, and `browser` must stay after `cat`, which it is constructed from.
  test::PlatformScope scope;
  Catalog cat;
  Browser browser{cat};
  std::vector<TRecord*> selected;
  int rows_changed = 0;
};

TEST_F(CommentWidgetsTest, ControlsCarryTheirNamesAndTexts) {
  CommentPanel panel(cat, Selection());
  TfrmComment dlg(cat, Selection());
  EXPECT_EQ(panel.objectName(), QStringLiteral("pnlComment"));
  EXPECT_EQ(Child<QLineEdit>(panel, "txtComment"), panel.txtComment);
  EXPECT_EQ(dlg.objectName(), QStringLiteral("TfrmComment"));
  EXPECT_EQ(dlg.windowTitle(), U("コメント文"));
  EXPECT_TRUE(dlg.isModal());
  const struct {
    QWidget* parent;
    const char* name;
    const char* text;
  } cases[] = {
      {&panel, "cmdCommentSet", "コメント登録"},
      {&dlg, "cmdRegister", "登録"},
      {&dlg, "cmdClear", "クリア"},
  };
  for (const auto& c : cases) {
    auto* b = Child<QPushButton>(*c.parent, c.name);
    if (b) EXPECT_EQ(b->text(), U(c.text)) << c.name;
  }
  // The edit box and the list, each in its group.
  const std::pair<const char*, const char*> groups[] = {{"txtCommentText", "コメント文"},
                                                        {"lvComments", "コメント文一覧"}};
  // Each named widget must sit directly inside a QGroupBox; a missing widget gives a null group
  // and fails with its name.
  for (const auto& [name, title] : groups) {
    QWidget* w = Child<QWidget>(dlg, name);
    auto* group = w ? qobject_cast<QGroupBox*>(w->parentWidget()) : nullptr;
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->title(), U(title));
  }
}

TEST_F(CommentWidgetsTest, PanelRegistersForTheOnlySelectedRow) {
  CommentPanel panel(cat, Selection());
  CountRowsChanged(panel);
  QLineEdit* edit = panel.txtComment;
  selected = {Row(1)};
  edit->setText(U("メモ"));
  panel.cmdCommentSet->click();
  EXPECT_EQ(rows_changed, 1);
  EXPECT_EQ(CommentText(cat, Row(1)->CommentIndex), Sj("メモ"));
  EXPECT_EQ(Row(1)->Text(kFileColComment), Sj("メモ"));

  // A selection change empties the box; one row shows its comment.
  for (const auto& [rows, text] : std::vector<std::pair<std::vector<TRecord*>, QString>>{
           {{Row(0)}, QString()}, {{Row(1)}, U("メモ")}, {{Row(0), Row(1)}, QString()}, {{}, QString()}}) {
    // The panel rereads the selection only when SelectionChanged is called: Row(0) has no comment,
    // Row(1) shows "メモ", and two rows or none leave the box empty.
    selected = rows;
    panel.SelectionChanged();
    EXPECT_EQ(edit->text(), text);
  }
  panel.SetShown(false);
  EXPECT_TRUE(panel.isHidden());
}

TEST_F(CommentWidgetsTest, PanelWarnsWithoutASingleSelectedRow) {
  CommentPanel panel(cat, Selection());
  CountRowsChanged(panel);
  panel.txtComment->setText(QStringLiteral("text"));
  const std::pair<std::vector<TRecord*>, const char*> cases[] = {
      {{}, "コメントを書込むファイルが不明です"},
      {{Row(0), Row(1)}, "複数ファイルにコメントは登録出来ません"},
  };
  // Messages are cleared per case so each click must produce exactly one warning.
  for (const auto& [rows, warning] : cases) {
    SCOPED_TRACE(warning);
    scope.messages.shown.clear();
    selected = rows;
    panel.cmdCommentSet->click();
    ASSERT_EQ(scope.messages.shown.size(), 1u);
    EXPECT_EQ(scope.messages.shown[0].text, Sj(warning));
    EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scope.messages.shown[0].buttons, MsgButtons::Ok);
  }
  // Neither refused click emitted rowsChanged, and the free slot is still 0, so nothing was
  // stored.
  EXPECT_EQ(rows_changed, 0);
  EXPECT_EQ(FreeCommentSlot(cat), 0);
}

// "あ" takes two bytes in CP932, so 200 of them (400 bytes) are cut to 127, which is 254 bytes, one
// under the 255-byte cap.
TEST_F(CommentWidgetsTest, PanelBoxHoldsAtMost255BytesOfCp932) {
  CommentPanel panel(cat, Selection());
  QLineEdit* edit = panel.txtComment;
  const QString a = U("あ");
  edit->setText(a.repeated(200));
  EXPECT_EQ(edit->text(), a.repeated(127));  // 254 bytes
  edit->end(false);
  edit->insert(U("い"));  // two more bytes do not fit
  EXPECT_EQ(edit->text(), a.repeated(127));
  // A single-byte "x" brings the text to exactly 255 bytes, which still fits.
  edit->insert(QStringLiteral("x"));
  EXPECT_EQ(edit->text(), a.repeated(127) + QStringLiteral("x"));
  edit->home(false);
  // At 255 bytes even one more byte is refused, wherever the cursor is.
  edit->insert(QStringLiteral("y"));
  EXPECT_EQ(edit->text(), a.repeated(127) + QStringLiteral("x"));
  // A paste keeps what fits, whole characters only.
  edit->setText(QStringLiteral("ab"));
  edit->setCursorPosition(1);
  // "ab" uses 2 bytes, leaving 253: 126 whole "あ" (252 bytes) fit and a 127th would need 254, so
  // the rest of the paste is dropped.
  edit->insert(a.repeated(200));
  EXPECT_EQ(edit->text(), QStringLiteral("a") + a.repeated(126) + QStringLiteral("b"));
  // The cursor ends after the inserted part: 1 for "a" plus 126.
  EXPECT_EQ(edit->cursorPosition(), 127);
}

TEST_F(CommentWidgetsTest, DialogRegistersAndClosesButStaysOpenForNothing) {
  TfrmComment dlg(cat, Selection());
  CountRowsChanged(dlg);
  QPlainTextEdit* edit = dlg.txtCommentText;
  selected = {};
  // With no row selected Prepare refuses and shows one message, so the dialog is not to be opened.
  EXPECT_FALSE(dlg.Prepare());
  EXPECT_EQ(scope.messages.shown.size(), 1u);

  selected = {Row(0)};
  ASSERT_TRUE(dlg.Prepare());
  dlg.open();
  dlg.cmdRegister->click();  // empty text on a row without a comment
  // Nothing to store leaves the dialog open and emits no rowsChanged.
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(rows_changed, 0);
  // The box's "\n" is stored as "\r\n" in the catalog and turned back into "\n" when the dialog is
  // prepared again.
  edit->setPlainText(U("一行目\n二行目"));
  dlg.cmdRegister->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(rows_changed, 1);
  EXPECT_EQ(CommentText(cat, Row(0)->CommentIndex), Sj("一行目\r\n二行目"));

  // The next opening shows the comment; "クリア" only empties the box, and
  // closing otherwise registers nothing.
  ASSERT_TRUE(dlg.Prepare());
  EXPECT_EQ(edit->toPlainText(), U("一行目\n二行目"));
  dlg.open();
  dlg.cmdClear->click();
  EXPECT_TRUE(edit->toPlainText().isEmpty());
  EXPECT_TRUE(dlg.isVisible());
  // Rejecting closes without registering: the stored text and the counter are unchanged.
  dlg.reject();
  EXPECT_EQ(CommentText(cat, Row(0)->CommentIndex), Sj("一行目\r\n二行目"));
  EXPECT_EQ(rows_changed, 1);
}

TEST_F(CommentWidgetsTest, DialogRunsModally) {
  TfrmComment dlg(cat, Selection());
  selected = {Row(1)};
  // The zero-delay timer fires inside Execute's event loop, so the text is set and registration
  // clicked while the dialog runs modally; the click accepts it and ends the loop.
  QTimer::singleShot(0, &dlg, [&] {
    dlg.txtCommentText->setPlainText(QStringLiteral("modal"));
    dlg.cmdRegister->click();
  });
  EXPECT_EQ(dlg.Execute(), QDialog::Accepted);
  EXPECT_EQ(Row(1)->Text(kFileColComment), "modal");
}

TEST_F(CommentWidgetsTest, DialogListsCommentsOfEveryMediumAndSortsOnHeaderClick) {
  ASSERT_EQ(RegisterRowComment(cat, *Row(0), "beta"), CommentResult::Stored);
  // The list now holds DISC2's files, so Row(0) here is g1 and receives "alpha", while "beta"
  // stays on DISC1's first file.
  browser.PopulateFileList(MakeEntryId(1, 0));
  ASSERT_EQ(RegisterRowComment(cat, *Row(0), "alpha"), CommentResult::Stored);
  selected = {Row(0)};
  TfrmComment dlg(cat, Selection());
  ASSERT_TRUE(dlg.Prepare());
  QAbstractItemModel* m = dlg.lvComments->model();
  ASSERT_EQ(m->rowCount(), 2);
  const char* captions[] = {"コメント文", "登録日時", "ファイル名", "メディア名"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), U(captions[c]));
  auto cell = [&](int r, int c) { return m->index(r, c).data().toString(); };
  // Comments from both media are listed; on first showing "alpha" comes before "beta".
  EXPECT_EQ(cell(0, 0), QStringLiteral("alpha"));
  EXPECT_EQ(cell(0, 2), QStringLiteral("g1"));
  EXPECT_EQ(cell(0, 3), QStringLiteral("DISC2"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("DISC1"));

  QHeaderView* header = dlg.lvComments->header();
  // A row is selected first so that the sort's clearing of the selection can be seen.
  dlg.lvComments->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  emit header->sectionClicked(0);  // the sorted column reverses
  EXPECT_FALSE(dlg.lvComments->selectionModel()->hasSelection());
  EXPECT_EQ(cell(0, 0), QStringLiteral("beta"));
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  emit header->sectionClicked(3);  // another column keeps the direction
  // Descending by medium name puts DISC2 first.
  EXPECT_EQ(cell(0, 3), QStringLiteral("DISC2"));
  EXPECT_EQ(header->sortIndicatorSection(), 3);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  ASSERT_TRUE(dlg.Prepare());  // the next opening sorts the same way
  EXPECT_EQ(header->sortIndicatorSection(), 3);
  EXPECT_EQ(cell(0, 3), QStringLiteral("DISC2"));
}

TEST_F(CommentWidgetsTest, FullTableIsToldAndNothingShownAsStored) {
  // Giving every slot an owner leaves no slot free.
  for (int k = 0; k < kCommentSlots; ++k) cat.MutableComment(k).Owner = 12345;
  selected = {Row(0)};
  CommentPanel panel(cat, Selection());
  panel.txtComment->setText(QStringLiteral("lost"));
  panel.cmdCommentSet->click();
  // The panel empties its box rather than keep text that was not stored.
  EXPECT_TRUE(panel.txtComment->text().isEmpty());
  TfrmComment dlg(cat, Selection());
  ASSERT_TRUE(dlg.Prepare());
  dlg.txtCommentText->setPlainText(QStringLiteral("lost"));
  dlg.cmdRegister->click();
  // The panel and the dialog each showed the same information message once.
  ASSERT_EQ(scope.messages.shown.size(), 2u);
  for (const auto& shown : scope.messages.shown) {
    EXPECT_EQ(shown.text, Sj("コメントの登録数が上限に達しました。"));
    EXPECT_EQ(shown.icon, MsgIcon::Information);
  }
  EXPECT_EQ(Row(0)->CommentIndex, -1);
  EXPECT_EQ(Row(0)->Text(kFileColComment), "");
}

TEST(PropertyPaneTest, ShowsTheViewsRowsNameAndNotice) {
  App();
  test::PlatformScope scope;
  // An in-memory clipboard is installed so the copied text can be read back.
  MemoryClipboard clipboard;
  Platform().clipboard = &clipboard;
  PropertyPane pane;
  ASSERT_EQ(pane.objectName(), QStringLiteral("pnlProperty"));
  Child<QLabel>(pane, "imgProperty");
  auto* name = Child<QLabel>(pane, "lblPropertyName");
  auto* notice = Child<QWidget>(pane, "pnlReread");
  EXPECT_EQ(pane.ToolBar(), Child<QToolBar>(pane, "tbProperty"));
  auto* list = Child<QTreeView>(pane, "lvProperty");
  auto* pages = Child<QTabWidget>(pane, "tabPropertyPages");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), U("画像"));
  EXPECT_EQ(pages->tabText(1), U("グラフ"));
  QStringList notice_lines;
  for (QLabel* l : notice->findChildren<QLabel*>()) notice_lines << l->text();
  // The notice is split over two labels, read in child order.
  EXPECT_EQ(notice_lines, (QStringList{U("メデイアの"), U("再読込み推奨")}));

  PropertyView v;
  v.name = Sj("ディスク");
  v.name_colour = PropertyView::kBlue;
  v.rows = {{Sj("ﾒﾃﾞｨｱ名"), Sj("ディスク")}, {"A", "1"}, {"B", "2"}};
  v.reread_banner = true;
  int asked = -1;
  // The image source records which image SetView asks for and returns a blank 16×16 pixmap.
  pane.SetImageSource([&](int image) {
    asked = image;
    return QPixmap(16, 16);
  });
  v.image = 7;
  pane.SetView(v);
  pane.show();
  EXPECT_EQ(asked, 7);
  EXPECT_EQ(name->text(), U("ディスク"));
  // kBlue is shown as pure blue window text.
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(notice->isVisible());
  QAbstractItemModel* m = list->model();
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), U("項目"));
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), U("内容"));
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(0, 0).data().toString(), U("ﾒﾃﾞｨｱ名"));
  EXPECT_EQ(m->index(0, 1).data().toString(), U("ディスク"));
  EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("2"));
  EXPECT_TRUE(pane.CopyToClipboard());
  EXPECT_EQ(clipboard.text, v.CopyText());

  // The same model `m` is reused by the next SetView, so its row count drops to 1 and the notice
  // hides.
  v.rows.resize(1);
  v.reread_banner = false;
  pane.SetView(v);
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_FALSE(notice->isVisible());
}

}  // namespace
}  // namespace fv
