/*
 * A side-tabbed widget with two pages fed from the duplicate store and the similar store. Refresh
 * reloads both pages for the selected file. It loads the members of the file's kind into model3_,
 * rebuilds the word tabs, and lets WordChanged fill model4_ for the chosen word. While the tabs
 * are rebuilt, refreshing_ mutes the tab bar's currentChanged, so WordChanged runs once at the
 * end. Both pages load their members into the store's Panel member list. Jump records the word
 * chosen on the similar page, so the next Refresh, coming after the file list moves, reselects
 * that word before emitting jumpRequested.
 */
#include "ui/dup_detail_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "dupes/dup_sub_clipbord_dialog.h"
#include "dupes/result_view.h"
#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "ui/command_actions.h"
#include "ui/dup_result_page.h"
#include "ui/keyboard_menu.h"
#include "ui/report_view.h"

namespace fv {

namespace {

// Turns the UTF-8 literals in this file into QStrings.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

DupDetailPanel::DupDetailPanel(dupes::ResultStore& dup, dupes::ResultStore& like, Browser& browser, QWidget* parent)
    : QTabWidget(parent), dup_(dup), like_(like), browser_(browser) {
  setObjectName(QStringLiteral("pnlDupInfo"));
  setTabPosition(QTabWidget::West);

  // Shared setup for both grids. Column 0 holds the ID and stays hidden. The path column stays
  // hidden until paths are asked for, because they are looked up row by row.
  auto makeGrid = [this](const char* name, DetailModel* model, QWidget* parent) {
    auto* g = Named(new QTreeView(parent), name);
    ShowAsReport(g);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setModel(model);
    model->AttachHeader(g);
    g->setColumnHidden(0, true);
    g->setColumnHidden(model->ColumnOf(static_cast<int>(dupes::DetailColumn::Path)), true);
    g->setColumnWidth(model->ColumnOf(static_cast<int>(dupes::DetailColumn::Name)), 200);
    g->setColumnWidth(model->ColumnOf(static_cast<int>(dupes::DetailColumn::Time)), 150);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    EnableKeyboardMenu(g);
    auto* menu = new QMenu(g);
    menu->setObjectName(QStringLiteral("mnu%1").arg(QString::fromLatin1(name)));
    QAction* show = menu->addAction(U("ListViewに表示[ダブルクリック](&O)"));
    connect(show, &QAction::triggered, this, [this, g, model] { Jump(g, model); });
    // The menu opens only when the grid has a current row, since its single item acts on that row.
    connect(g, &QTreeView::customContextMenuRequested, menu, [menu, g](QPoint at) {
      if (g->currentIndex().isValid()) menu->popup(g->viewport()->mapToGlobal(at));
    });
    connect(g, &QTreeView::doubleClicked, this, [this, g, model] { Jump(g, model); });
    return g;
  };

  auto* page3 = new QWidget;
  page3->setObjectName(QStringLiteral("tabDupDetail"));
  auto* lay3 = new QVBoxLayout(page3);
  lay3->setContentsMargins(0, 0, 0, 0);
  model3_ = new DetailModel(true, this);
  model3_->icons = DefaultFileIcons(&browser.file_images);
  grid3_ = makeGrid("GridView3", model3_, page3);
  // In the duplicate model, column 1 is the icon column.
  grid3_->setColumnWidth(1, 36);
  lay3->addWidget(grid3_);

  auto* page4 = new QWidget;
  page4->setObjectName(QStringLiteral("tabLikeDetail"));
  auto* lay4 = new QHBoxLayout(page4);
  lay4->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  panel38_ = Named(new QLabel(page4), "Panel38");
  panel38_->setAlignment(Qt::AlignCenter);
  panel38_->setFrameShape(QFrame::StyledPanel);
  panel38_->setMinimumWidth(96);
  // DialogButton takes CP932 text, so the UTF-8 caption is converted first.
  auto* paths = DialogButton(Cp932FromQ(U("全パス名表示")), "cmdShowLikePath", page4);
  auto* copy = DialogButton(Cp932FromQ(U("コピー")), "cmdLikeClipbord", page4);
  left->addWidget(panel38_);
  left->addWidget(paths);
  left->addWidget(copy);
  left->addStretch(1);
  lay4->addLayout(left);
  auto* right = new QVBoxLayout;
  words_ = Named(new QTabBar(page4), "TabControl1");
  words_->setExpanding(false);
  words_->setDrawBase(false);
  words_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The row keeps its height while it has no tabs, so the panel's low
  // height never squeezes it away.
  words_->setMinimumHeight(words_->fontMetrics().height() + 12);
  model4_ = new DetailModel(false, this);
  grid4_ = makeGrid("GridView4", model4_, page4);
  grid4_->setToolTip(U("ダブルクリックにてListViewに表示"));
  // In the similar model, column 1 holds the member number.
  grid4_->setColumnWidth(1, 48);
  grid4_->setMinimumHeight(40);
  right->addWidget(words_);
  right->addWidget(grid4_, 1);
  lay4->addLayout(right, 1);
  connect(words_, &QTabBar::currentChanged, this, [this] {
    if (!refreshing_) WordChanged();
  });
  connect(paths, &QPushButton::clicked, this, [this] {
    grid4_->setColumnHidden(model4_->ColumnOf(static_cast<int>(dupes::DetailColumn::Path)), false);
    // FillPaths is called with each row's medium. It skips rows that already have a path, so rows
    // sharing a medium cost only one lookup.
    for (int i = 0; i < model4_->rowCount(); ++i) model4_->FillPaths(MediumOf(model4_->IdAt(i)), browser_);
  });
  connect(copy, &QPushButton::clicked, this, [this] {
    const bool path = !grid4_->isColumnHidden(model4_->ColumnOf(static_cast<int>(dupes::DetailColumn::Path)));
    // Whether paths and numbers are copied follows which columns the user can currently see.
    TfrmDupSubClipbord::Instance(window()).Execute(dupes::DetailGrid::GridView4, model4_->Rows(), path,
                                                   !grid4_->isColumnHidden(1));
  });

  const char* const kHints[] = {"重複ファイルの詳細", "似たようなファイルの詳細"};
  QWidget* pages[] = {page3, page4};
  for (int i = 0; i < 2; ++i) {
    // The tabs carry no text; the tooltip and the icon identify each page.
    const int at = addTab(pages[i], QString());
    setTabToolTip(at, U(kHints[i]));
    setTabIcon(at, ThemeIcon(i == 0 ? "edit-copy" : "edit-find-replace"));
  }
}

QString DupDetailPanel::PanelText() const { return panel38_->text(); }

void DupDetailPanel::Clear() {
  model3_->Clear();
  model4_->Clear();
  // The flag mutes currentChanged while the tabs are removed.
  refreshing_ = true;
  while (words_->count() > 0) words_->removeTab(0);
  refreshing_ = false;
  panel38_->clear();
}

// Marks the current file for highlighting and moves the grid to its row, at column 2, the name. A
// file that is not in the model leaves the grid's current index unchanged.
void DupDetailPanel::SelectCurrent(QTreeView* grid, DetailModel* model) {
  model->SetCurrentId(current_);
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->IdAt(i) == current_) {
      grid->setCurrentIndex(model->index(i, 2));
      grid->scrollTo(model->index(i, 2));
      return;
    }
}

void DupDetailPanel::Refresh(const TRecord* row, EntryId current) {
  current_ = current;
  // Page "重複ファイルの詳細".
  if (row && row->DupCount >= 2 && !dup_.Loading()) {
    // The members of the file's kind are loaded from the kind's first member, DupCount members in
    // all.
    dup_.LoadMembers(dupes::MemberListId::Panel, dup_.FindKindStart(row->Name), row->DupCount);
    model3_->Fill(dup_, dupes::MemberListId::Panel, row->ImageIndex);
    SelectCurrent(grid3_, model3_);
  } else {
    model3_->Clear();
  }
  // Page "似たようなファイルの詳細".
  model4_->Clear();
  refreshing_ = true;
  while (words_->count() > 0) words_->removeTab(0);
  panel38_->clear();
  if (!row) {
    refreshing_ = false;
    return;
  }
  // The first word is chosen unless the remembered word is among the file's words.
  int chosen = 0;
  const std::vector<std::string> words = like_.WordsOf(row->Name, row->Kind);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words_->addTab(QFromCp932(words[i]));
    if (!remembered_word_.empty() && words[i] == remembered_word_) chosen = static_cast<int>(i);
  }
  // The remembered word is used once only, right after a jump.
  remembered_word_.clear();
  if (words_->count() > 0) words_->setCurrentIndex(chosen);
  refreshing_ = false;
  // Called directly because the tab changes above were muted.
  WordChanged();
}

void DupDetailPanel::WordChanged() {
  model4_->Clear();
  const int tab = words_->currentIndex();
  if (tab < 0) {
    panel38_->clear();
    return;
  }
  // A store that is still loading is treated as having no group for the word.
  const dupes::ResultStore::WordGroup g =
      like_.Loading() ? dupes::ResultStore::WordGroup{} : like_.FindWord(Cp932FromQ(words_->tabText(tab)));
  // With no group for the word, only the current file is meant, so the grid stays empty and the
  // label says so.
  if (g.first < 0 || g.size <= 0) {
    panel38_->setText(U("カレントのみ"));
    return;
  }
  like_.LoadMembers(dupes::MemberListId::Panel, g.first, g.size);
  model4_->Fill(like_, dupes::MemberListId::Panel, 10);
  // The number column follows the similar store's format.
  grid4_->setColumnHidden(1, !dupes::ShowsMemberNumber(like_.Format()));
  SelectCurrent(grid4_, model4_);
  // A count label such as FormatNumber(12) followed by the counter word.
  panel38_->setText(QFromCp932(FormatNumber(g.size) + " " + text::Utf8ToCp932("件")));
}

void DupDetailPanel::Jump(QTreeView* grid, DetailModel* model) {
  const QModelIndex i = grid->currentIndex();
  if (!i.isValid()) return;
  if (grid == grid4_ && words_->currentIndex() >= 0)
    remembered_word_ = Cp932FromQ(words_->tabText(words_->currentIndex()));
  // The row is copied, so the name and classification stay valid even if a slot refreshes the
  // panel while the signal runs.
  const dupes::DetailRow r = model->Rows()[static_cast<std::size_t>(i.row())];
  emit jumpRequested(model->IdAt(i.row()), r.name, r.classification);
}

}  // namespace fv
