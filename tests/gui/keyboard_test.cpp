// Keyboard access: the Tab order of every dialog follows its layout and
// reaches every control, and every menu item can be reached by keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "browse/file_search_dialog.h"
#include "catalog/lifecycle.h"
#include "core/catalog_fixture.h"
#include "dupes/dup_search_dialog.h"
#include "dupes/dup_sub_clipbord_dialog.h"
#include "export/clipboard_settings_dialog.h"
#include "gui_app.h"
#include "media_meta/area_sub_list_dialog.h"
#include "media_meta/division_dialog.h"
#include "media_meta/media_image_dialog.h"
#include "media_meta/name_lists.h"
#include "reading/drive_letter_dialog.h"
#include "reading/drive_letters.h"
#include "reading/registration.h"
#include "reading/registration_dialog.h"
#include "settings/env_dialog.h"
#include "support/test_env.h"
#include "ui/chart_background_dialog.h"
#include "ui/command_actions.h"
#include "ui/comment_form.h"
#include "ui/copy_progress_dialog.h"
#include "ui/file_list_view.h"
#include "ui/fv_explorer_dialog.h"
#include "ui/list_item_dialog.h"
#include "ui/logic/column_layout.h"
#include "ui/logic/command_map.h"
#include "ui/logic/file_copier.h"
#include "ui/logic/launch.h"
#include "ui/main_window.h"
#include "ui/search_page.h"
#include "ui/size_chart_pages.h"
#include "ui/size_chart_view.h"

namespace fv::test {
namespace {

// Whether Tab stops at the widget: shown and enabled within the window,
// taking focus by Tab itself rather than through a proxy (a spin box's
// focus goes to its editor, which is counted instead).
bool TabStop(QWidget& dlg, QWidget* w) {
  return dlg.isAncestorOf(w) && w->isVisibleTo(&dlg) && w->isEnabledTo(&dlg) && (w->focusPolicy() & Qt::TabFocus) &&
         !w->focusProxy();
}

// The Tab stops in the order of the window's focus chain.
std::vector<QWidget*> TabChain(QWidget& dlg) {
  std::vector<QWidget*> chain;
  QWidget* w = dlg.nextInFocusChain();
  for (int guard = 0; w != &dlg && guard < 2000; ++guard, w = w->nextInFocusChain())
    if (TabStop(dlg, w) && std::find(chain.begin(), chain.end(), w) == chain.end()) chain.push_back(w);
  return chain;
}

// The Tab stops in reading order of the layout: box layouts in their
// direction, grid and form layouts row by row, and a widget's own layout
// (a group box, a panel) as one block where it sits. Children that no
// layout places are read top to bottom, then left to right.
class LayoutOrder {
 public:
  explicit LayoutOrder(QWidget& dlg) : dlg_(dlg) { Widget(&dlg); }
  std::vector<QWidget*> order;

 private:
  void Widget(QWidget* w) {
    if (std::find(seen_.begin(), seen_.end(), w) != seen_.end()) return;
    seen_.push_back(w);
    if (w != &dlg_ && TabStop(dlg_, w)) order.push_back(w);
    if (!w->isVisibleTo(&dlg_) && w != &dlg_) return;
    if (w->layout()) Layout(w->layout());
    // What the layout does not place (internal parts, hand-placed children).
    std::vector<QWidget*> rest;
    for (QObject* o : w->children())
      if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) rest.push_back(c);
    std::stable_sort(rest.begin(), rest.end(), [](QWidget* a, QWidget* b) {
      return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* c : rest) Widget(c);
  }
  void Item(QLayoutItem* item) {
    if (!item) return;
    if (QWidget* w = item->widget()) Widget(w);
    else if (QLayout* l = item->layout()) Layout(l);
  }
  void Layout(QLayout* l) {
    std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> cells;
    for (int i = 0; i < l->count(); ++i) {
      int row = 0, col = i;
      if (auto* g = qobject_cast<QGridLayout*>(l)) {
        int rs = 0, cs = 0;
        g->getItemPosition(i, &row, &col, &rs, &cs);
        // A block of options is numbered down its columns; a tall item
        // beside others (a column of buttons on the right) is read after
        // the rows it stands beside.
        if (AllRadios(l)) std::swap(row, col);
        else if (rs > 1 && col > 0) row += rs - 1;
      } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
        QFormLayout::ItemRole role{};
        f->getItemPosition(i, &row, &role);
        col = static_cast<int>(role);
      } else if (auto* b = qobject_cast<QBoxLayout*>(l)) {
        if (b->direction() == QBoxLayout::RightToLeft || b->direction() == QBoxLayout::BottomToTop) col = -i;
      }
      cells.push_back({{row, col}, l->itemAt(i)});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : cells) Item(c.second);
  }
  static bool AllRadios(QLayout* l) {
    for (int i = 0; i < l->count(); ++i)
      if (!qobject_cast<QRadioButton*>(l->itemAt(i)->widget())) return false;
    return l->count() > 0;
  }
  QWidget& dlg_;
  std::vector<QWidget*> seen_;
};

QString Name(QWidget* w) {
  QString n = w->objectName();
  if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
  return n;
}

std::string Names(const std::vector<QWidget*>& ws) {
  QString s;
  for (QWidget* w : ws) s += Name(w) + QLatin1Char(' ');
  return s.toStdString();
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    Catalog& cat = TheCatalog();
    ASSERT_TRUE(TheLifecycle().CreateCatalogAt(dir + "/Default.fvd"));
    for (const char* name : {"D1", "D2"}) {
      FakeMedium m = FakeMedium::Make(name, 3);
      m.info.Classification = Sj("music");
      ASSERT_TRUE(m.StoreInto(cat));
    }
    cat.Recount();
    TheNameLists().RebuildAll(cat);
  }
  PlatformScope scope;
  std::string dir;
};

TEST_F(KeyboardTest, DialogsTabThroughTheirControlsInLayoutOrder) {
  std::vector<std::shared_ptr<void>> keep;  // what the dialogs work on; outlives them
  TfrmMain w;
  w.Start();
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
  };
  const Case cases[] = {
      {"TfrmDrive",
       [&]() -> QDialog* {
         auto reg = std::make_shared<Registration>(TheCatalog());
         keep.push_back(reg);
         return new TfrmDrive(*reg, &w);
       }},
      {"TfrmDriveChange",
       [&]() -> QDialog* {
         auto st = std::make_shared<DriveLetterChange>(TheCatalog());
         keep.push_back(st);
         return new TfrmDriveChange(*st, &w);
       }},
      {"TfrmFileSearch",
       [&]() -> QDialog* {
         w.SearchDialog().Prepare(TheCatalog(), "");
         return &w.SearchDialog();
       }},
      {"TfrmDupSearch", [&]() -> QDialog* { return new TfrmDupSearch(&w); }},
      {"TfrmDupSubClipbord",
       [&]() -> QDialog* {
         auto& d = TfrmDupSubClipbord::Instance(&w);
         d.Prepare(dupes::DetailGrid::GridView2, {}, true);
         return &d;
       }},
      {"TfrmEnvClipbord", [&]() -> QDialog* { return new TfrmEnvClipbord(&w); }},
      {"TfrmEnv", [&]() -> QDialog* { return new TfrmEnv(&w); }},
      {"TfrmDivision",
       [&]() -> QDialog* {
         TfrmDivision& d = TfrmDivision::Of(&w);
         d.Prepare(DivisionMode::Classification);
         return &d;
       }},
      {"TfrmAreaSubList",
       [&]() -> QDialog* {
         TfrmAreaSubList& d = TfrmAreaSubList::Of(&w);
         d.Prepare();
         return &d;
       }},
      {"TfrmMediaImage",
       [&]() -> QDialog* {
         auto* d = new TfrmMediaImage(TheCatalog(), &w);
         d->Prepare();
         return d;
       }},
      {"TfrmListItem",
       [&]() -> QDialog* {
         auto order = std::make_shared<ColumnOrderModel>();
         keep.push_back(order);
         order->Take(ColumnLayout(), false);
         return new TfrmListItem(*order, &w);
       }},
      {"TfrmComment",
       [&]() -> QDialog* {
         return new TfrmComment(TheCatalog(), [] { return std::vector<TRecord*>{}; }, &w);
       }},
      {"TfrmFvExplorer",
       [&]() -> QDialog* {
         auto st = std::make_shared<FvExplorer>(TheCatalog(), MakeEntryId(0, 1), LaunchMode::Open);
         keep.push_back(st);
         return new TfrmFvExplorer(*st, &w);
       }},
      {"TfrmCopyProgress",
       [&]() -> QDialog* {
         auto copier = std::make_shared<FileCopier>(std::vector<CopySource>{}, dir);
         keep.push_back(copier);
         return new TfrmCopyProgress(*copier, &w);
       }},
      {"TfrmBackColor", [&]() -> QDialog* { return new TfrmBackColor(&w); }},
      {"TfrmBackColorBar", [&]() -> QDialog* { return new TfrmBackColorBar(&w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog* d = c.make();
    d->show();
    QCoreApplication::processEvents();
    // On every page, and again with every control enabled (a control the
    // window enables later must sit at its place in the order too).
    for (bool all_enabled : {false, true}) {
      if (all_enabled)
        for (QWidget* x : d->findChildren<QWidget*>()) x->setEnabled(true);
      const QList<QTabWidget*> tabs = d->findChildren<QTabWidget*>();
      const int pages = tabs.empty() ? 1 : tabs.front()->count();
      for (int page = 0; page < pages; ++page) {
        if (!tabs.empty()) tabs.front()->setCurrentIndex(page);
        SCOPED_TRACE(testing::Message() << "page " << page << (all_enabled ? ", all enabled" : ""));
        EXPECT_EQ(Names(TabChain(*d)), Names(LayoutOrder(*d).order));
      }
    }
    for (QWidget* x : d->findChildren<QWidget*>()) {
      // Of a set of radio buttons only the ticked one is a Tab stop; the
      // arrow keys move within the set.
      auto* radio = qobject_cast<QRadioButton*>(x);
      if (radio && !radio->isChecked()) continue;
      // Every control a user works with can be reached by Tab.
      const bool control = qobject_cast<QAbstractButton*>(x) || qobject_cast<QComboBox*>(x) ||
                           qobject_cast<QLineEdit*>(x) ||
                           (qobject_cast<QAbstractItemView*>(x) && !qobject_cast<QHeaderView*>(x)) ||
                           qobject_cast<QTabBar*>(x) || qobject_cast<QPlainTextEdit*>(x);
      if (control && x->isVisibleTo(d) && !x->focusProxy()) {
        EXPECT_TRUE(x->focusPolicy() & Qt::TabFocus) << Name(x).toStdString();
      }
      // Tab leaves a text box instead of being typed into it.
      if (auto* text = qobject_cast<QPlainTextEdit*>(x)) {
        EXPECT_TRUE(text->tabChangesFocus()) << Name(x).toStdString();
      }
    }
    // A label that names an access key passes the focus to its control.
    for (QLabel* l : d->findChildren<QLabel*>()) {
      const QString t = l->text();
      const qsizetype amp = t.indexOf(QLatin1Char('&'));
      if (l->textFormat() != Qt::RichText && amp >= 0 && amp + 1 < t.size() && t[amp + 1] != QLatin1Char('&')) {
        EXPECT_NE(l->buddy(), nullptr) << Name(l).toStdString() << " " << t.toStdString();
      }
    }
    d->hide();
  }
}

// Menus: every item has an access key or a shortcut, and every command of
// a tool bar can also be reached from a menu or by its own keys.
TEST_F(KeyboardTest, EveryCommandHasAKeyboardRoute) {
  TfrmMain w;
  w.Start();
  // Items whose captions carry no access key; the arrow keys reach them.
  const QStringList keyless = {U("ファイル名[シンプル版]"), U("フルパス名[シンプル版]")};
  std::function<void(QMenu*)> check = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      if (a->menu()) check(a->menu());
      if (keyless.contains(a->text())) continue;
      EXPECT_TRUE(a->text().contains(QLatin1Char('&')) || !a->shortcut().isEmpty()) << a->text().toStdString();
    }
  };
  for (QAction* top : w.menuBar()->actions()) {
    EXPECT_TRUE(top->text().contains(QLatin1Char('&'))) << top->text().toStdString();
    check(top->menu());
  }
  // (The chart's bar styles carry no access keys either; arrows reach them.)
  for (const char* name : {"mnuMediaPopup", "mnuListPopup", "mnuSearchPopup"})
    if (auto* m = Child<QMenu>(w, name)) check(m);

  for (const CommandRow& row : CommandTable()) {
    const bool tool = row.place == Place::MainTools || row.place == Place::TreeTools ||
                      row.place == Place::ListTools || row.place == Place::PropertyTools ||
                      row.place == Place::SearchTools;
    if (!tool || row.hidden || !row.shortcut.empty()) continue;
    bool in_menu = false;
    for (const CommandRow& other : CommandTable())
      in_menu |= other.cmd == row.cmd && &other != &row && other.place != Place::MainTools &&
                 other.place != Place::TreeTools && other.place != Place::ListTools &&
                 other.place != Place::PropertyTools && other.place != Place::SearchTools;
    EXPECT_TRUE(in_menu) << row.caption;
  }
  // No key is given to two commands that can be active at once (Qt would
  // then run neither); the media pop-up only shows its menu-bar keys.
  std::map<std::string, const CommandRow*> keys;
  for (const CommandRow& row : CommandTable()) {
    if (row.shortcut.empty()) continue;
    const QKeySequence parsed(QString::fromLatin1(row.shortcut.c_str()));
    EXPECT_TRUE(parsed.count() == 1 && parsed[0].key() != Qt::Key_unknown) << row.shortcut;
    if (row.place == Place::MediaPopup) continue;
    auto [it, fresh] = keys.emplace(row.shortcut, &row);
    EXPECT_TRUE(fresh || it->second->cmd == row.cmd) << row.shortcut << " " << row.caption;
  }
  // The keys of the list tool bar's switches work while it is shown.
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
  for (Cmd c : {Cmd::ShowDup, Cmd::ShowComment}) {
    QAction* a = w.Commands().At(c, Place::ListTools);
    const bool before = a->isChecked();
    const QKeyCombination key = a->shortcut()[0];
    QTest::keyClick(&w, key.key(), key.keyboardModifiers());
    EXPECT_NE(a->isChecked(), before) << a->text().toStdString();
  }
}

// The Menu key and Shift+F10 open a view's pop-up menu at its current item.
TEST_F(KeyboardTest, PopUpMenusOpenFromTheKeyboardAtTheCurrentItem) {
  TfrmMain w;
  w.Start();
  w.resize(900, 600);
  w.show();
  QCoreApplication::processEvents();
  auto* main_pages = Child<QTabWidget>(w, "pgcMain");
  auto* view_pages = Child<QTabWidget>(w, "pgcView");
  ASSERT_TRUE(main_pages && view_pages);
  struct Case {
    const char* menu;
    std::function<QWidget*()> show;  // shows the page, returns the widget
  };
  const Case cases[] = {
      {"mnuMediaPopup", [&]() -> QWidget* { return Child<QTreeView>(w, "TreeView1"); }},
      {"mnuMediaPopup", [&]() -> QWidget* { return Child<QWidget>(w, "tabClassification"); }},
      {"mnuListPopup", [&]() -> QWidget* { return w.List().DetailsView(); }},
      {"mnuSearchPopup",
       [&]() -> QWidget* {
         main_pages->setCurrentWidget(&w.Search());
         return w.Search().List().DetailsView();
       }},
      {"mnuBarStyle",
       [&]() -> QWidget* {
         main_pages->setCurrentIndex(0);
         view_pages->setCurrentWidget(w.Charts().BarPage());
         return w.Charts().chtBar;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    QWidget* target = c.show();
    auto* menu = Child<QMenu>(w, c.menu);
    ASSERT_TRUE(target && menu);
    QCoreApplication::processEvents();
    // Where the menu belongs, in screen coordinates.
    QRect at(target->mapToGlobal(QPoint(0, 0)), target->size());
    if (auto* view = qobject_cast<QAbstractItemView*>(target)) {
      if (view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(view->model()->rowCount() - 1, 0));
      const QRect item = view->visualRect(view->currentIndex());
      at = item.isValid() ? QRect(view->viewport()->mapToGlobal(item.topLeft()), item.size())
                          : QRect(view->viewport()->mapToGlobal(QPoint(0, 0)), QSize(4, 4));
    }
    QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(1, 1), target->mapToGlobal(QPoint(1, 1)));
    QKeyEvent shift_f10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QKeyEvent plain_menu_key(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    for (QEvent* e : {static_cast<QEvent*>(&menu_key), static_cast<QEvent*>(&shift_f10),
                      static_cast<QEvent*>(&plain_menu_key)}) {
      QApplication::sendEvent(target, e);
      ASSERT_TRUE(menu->isVisible()) << e->type();
      // Near the screen's edge the menu moves sideways, never off the row.
      EXPECT_TRUE(menu->y() >= at.top() && menu->y() <= at.bottom() && menu->x() <= at.right())
          << menu->x() << "," << menu->y() << " not at " << at.x() << "," << at.y() << " " << at.width() << "x"
          << at.height();
      menu->hide();
    }
  }
}

}  // namespace
}  // namespace fv::test
