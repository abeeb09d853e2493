/*
 * Builds and runs the catalog browser's main window. The constructor first lays out the media
 * page: classification tabs, tree, view pages, property pane, file list, comment panel and
 * duplicate panel. It then adds the search, dupPage_ and likePage_ pages and connects the shared
 * catalog lifecycle and browsing history to the window through callback hooks. Menu, toolbar and
 * pop-up items reach Run through CommandActions::Triggered; Run checks each command against
 * State() and re-applies the enabled states afterwards. Choosing a tree node drives
 * TreeView1Change, which refills the browser's file list and, from it, the histogram, charts,
 * properties and history. Start runs before the first showing, which then steps the history to its
 * current place.
 */
#include "ui/main_window.h"
#include "ui/dup_result_page.h"
#include "ui/keyboard_menu.h"
#include "ui/dup_detail_panel.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "browse/file_search_dialog.h"
#include "browse/properties.h"
#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "export/clipboard_settings_dialog.h"
#include "export/export_settings.h"
#include "media_meta/area_sub_list_dialog.h"
#include "media_meta/division_dialog.h"
#include "media_meta/name_lists.h"
#include "platform/large_memory.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "settings/env_dialog.h"
#include "settings/settings.h"
#include "ui/class_tabs.h"
#include "ui/command_actions.h"
#include "ui/comment_form.h"
#include "ui/comment_panel.h"
#include "ui/dup_controller.h"
#include "ui/file_list_view.h"
#include "ui/fv_explorer_dialog.h"
#include "ui/histogram_page.h"
#include "ui/list_export.h"
#include "ui/search_page.h"
#include "ui/size_chart_pages.h"
#include "ui/logic/comment_commands.h"
#include "ui/logic/help.h"
#include "ui/media_tree_model.h"
#include "ui/picture_page.h"
#include "ui/property_pane.h"
#include "ui/reading_controller.h"
#include "reading/drive_letter_dialog.h"
#include "reading/drive_letters.h"
#include "version.h"

namespace fv {

// The title is a fixed name followed by the compiled-in version text in brackets; showEvent sets
// it again on each showing.
QString MainWindowTitle() {
  return QStringLiteral("FerrovanFree  [Ver.") + QStringLiteral(FERROVAN_VERSION_TEXT) + QStringLiteral("]");
}

namespace {

// Each toolbar gets the given object name, 16-pixel icons and an icon-only style; a caller that
// wants text, as the main toolbar does, changes the style afterwards.
QToolBar* MakeToolBar(const char* name, QWidget* parent) {
  auto* t = new QToolBar(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setIconSize(QSize(16, 16));
  t->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return t;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), browser_(TheCatalog()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(MainWindowTitle());
  resize(1000, 680);
  // The command actions must exist before BuildRegions, which fills the menu bar, every toolbar
  // and every pop-up menu from them.
  commands_ = std::make_unique<CommandActions>(this);
  launcher_ = std::make_unique<Launcher>(TheCatalog());
  launcher_->hooks = WindowLaunchHooks(this);
  // Each triggered action reaches Run with its command, whether it should switch to the standard
  // page, its checked state and the place it was filled into.
  connect(commands_.get(), &CommandActions::Triggered, this,
          [this](Cmd c, bool sw, bool checked, Place p) { Run(c, sw, checked, p); });
  BuildRegions();
  WireLifecycle();
  // This is created after BuildRegions because it takes the main tab widget; until then dup_ is
  // unset, which the rebuild hook and ShowPages test before use.
  dup_ = new DupController(this, *commands_, pgcMain_, [this] { RefreshCommands(); });
  // A run, a loader or a discarded store: the result pages and the panel
  // show the stores afresh.
  connect(dup_, &DupController::resultsChanged, this, [this](int) { ReloadDupViews(); });
  // The reading controller reports through these callbacks: status text for a panel, a full
  // rebuild of tree and tabs, and selection of medium m through the id made from m and entry 0.
  reading_ = new ReadingController(
      this, {[this](int panel, const std::string& t) { SetStatus(panel, t); }, [this] { RebuildTree(true); },
             [this](int m) { SelectNode(MakeEntryId(m, 0)); }, centralWidget()});
  AttachNameLists(TheCatalog());
  // An empty filter lets the tree show media of every classification; RefreshCommands then sets
  // each action's enabled state from State().
  SetClassificationFilter(TheCatalog(), "");
  RefreshCommands();
}

TfrmMain::~TfrmMain() {
  // The widgets outlive the members: nothing may read the rows after this.
  list_->SetRows(nullptr, nullptr);
  // Resetting the hook set and the three callbacks below leaves the shared lifecycle and catalog
  // with nothing that calls into this destroyed window.
  CatalogHooks& h = TheLifecycle().hooks;
  h = CatalogHooks{};
  TheLifecycle().onBusyChanged = nullptr;
  TheCatalog().onChangedElsewhere = nullptr;
  TheLifecycle().onOptimiseButton = nullptr;
}

void TfrmMain::BuildRegions() {
  commands_->FillMenuBar(menuBar());

  tbMain_ = MakeToolBar("tbMain", this);
  tbMain_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  commands_->Fill(tbMain_, Place::MainTools);
  addToolBar(tbMain_);

  pgcMain_ = new QTabWidget(this);
  pgcMain_->setObjectName(QStringLiteral("pgcMain"));
  setCentralWidget(pgcMain_);

  // Page "メディア": the tree pane, a splitter, the view pages.
  auto* media = new QWidget;
  media->setObjectName(QStringLiteral("tabMedia"));
  auto* mediaLay = new QVBoxLayout(media);
  mediaLay->setContentsMargins(0, 0, 0, 0);
  splMain_ = new QSplitter(Qt::Horizontal, media);
  splMain_->setObjectName(QStringLiteral("splMain"));
  splMain_->setChildrenCollapsible(false);
  mediaLay->addWidget(splMain_);

  treePane_ = new QWidget;
  treePane_->setObjectName(QStringLiteral("pnlTree"));
  treePane_->setMinimumWidth(MainLayout::kMinTreeWidth);
  tabs_ = new ClassTabs(treePane_);
  tbTree_ = MakeToolBar("tbTree", treePane_);
  commands_->Fill(tbTree_, Place::TreeTools);
  tree_ = new QTreeView(treePane_);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  model_ = new MediaTreeModel(TheCatalog(), DefaultFileIcons(), this);
  model_->onEdited = [this](const QModelIndex& i, const std::string& t) { TreeView1Edited(i, t); };
  tree_->setModel(model_);
  // The rename action also goes on the tree pane with a widget-with-children context, so its
  // shortcut fires only while focus is inside the tree pane.
  if (QAction* f2 = commands_->At(Cmd::RenameMedium, Place::MediaPopup)) {
    f2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    treePane_->addAction(f2);
  }
  // Every change of the current tree node, by user or by code, refills the list through
  // TreeView1Change unless the selection model's signals are blocked.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur) { TreeView1Change(cur); });
  auto* mediaMenu = new QMenu(this);
  mediaMenu->setObjectName(QStringLiteral("mnuMediaPopup"));
  commands_->Fill(mediaMenu, Place::MediaPopup);
  // Enabled states are brought up to date just before the menu shows, so its items match the
  // current selection.
  connect(mediaMenu, &QMenu::aboutToShow, this, [this] { RefreshCommands(); });
  // The point is mapped from the widget that reported it; the tree reports in viewport
  // coordinates, as a scroll area does, so the viewport is passed for it.
  auto popMedia = [mediaMenu](QWidget* from, const QPoint& p) { mediaMenu->popup(from->mapToGlobal(p)); };
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this, popMedia](const QPoint& p) { popMedia(tree_->viewport(), p); });
  EnableKeyboardMenu(tree_);
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  EnableKeyboardMenu(tabs_);
  connect(tabs_, &QWidget::customContextMenuRequested, this,
          [this, popMedia](const QPoint& p) { popMedia(tabs_, p); });
  connect(tabs_, &ClassTabs::Changed, this, [this](int i) { TabChange(i); });
  // This builds the tree pane's layout, so it must follow the creation of tabs_, tbTree_ and
  // tree_, which it places.
  SetTabPosition(0);
  splMain_->addWidget(treePane_);

  // The view pages with the status bar below them.
  auto* right = new QWidget;
  auto* rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  pgcView_ = new QTabWidget(right);
  pgcView_->setObjectName(QStringLiteral("pgcView"));
  rightLay->addWidget(pgcView_);
  splMain_->addWidget(right);
  // Extra width goes to the view pages; the tree pane keeps the width the splitter gives it.
  splMain_->setStretchFactor(1, 1);

  // Page "標準": property pane | list area, the detail panel below.
  auto* standard = new QWidget;
  standard->setObjectName(QStringLiteral("tabStandard"));
  auto* stdLay = new QVBoxLayout(standard);
  stdLay->setContentsMargins(0, 0, 0, 0);
  splList_ = new QSplitter(Qt::Vertical, standard);
  splList_->setObjectName(QStringLiteral("splList"));
  splList_->setChildrenCollapsible(false);
  splStandard_ = new QSplitter(Qt::Horizontal);
  splStandard_->setObjectName(QStringLiteral("splStandard"));
  splStandard_->setChildrenCollapsible(false);
  propertyArea_ = new QWidget;
  propertyArea_->setObjectName(QStringLiteral("pnlPropertyArea"));
  new QVBoxLayout(propertyArea_);
  propertyArea_->layout()->setContentsMargins(0, 0, 0, 0);
  property_ = new PropertyPane(propertyArea_);
  // The property pane asks for images by index and gets the shared file icon for that index at 32
  // by 32 pixels.
  property_->SetImageSource([icons = DefaultFileIcons()](int image) { return icons(image).pixmap(32, 32); });
  commands_->Fill(property_->ToolBar(), Place::PropertyTools);
  connect(property_->imgMediaPicture, &PictureView::doubleClicked, this, [this] { Run(Cmd::RegisterPicture); });
  propertyArea_->layout()->addWidget(property_);
  propertyArea_->setMinimumWidth(180);
  listArea_ = new QWidget;
  listArea_->setObjectName(QStringLiteral("pnlListArea"));
  auto* listLay = new QVBoxLayout(listArea_);
  listLay->setContentsMargins(0, 0, 0, 0);
  listLay->setSpacing(0);
  tbList_ = MakeToolBar("tbList", listArea_);
  commands_->Fill(tbList_, Place::ListTools);
  listLay->addWidget(tbList_);
  list_ = new FileListView(listArea_);
  // The list reads the browser's rows and sort state by pointer; the destructor detaches them
  // before the browser is destroyed.
  list_->SetRows(&browser_.file_list, &browser_.file_sort);
  list_->SetIconProvider(DefaultFileIcons(&browser_.file_images));
  listLay->addWidget(list_, 1);
  // The panel and the form call this whenever they act, so they see the selection at that moment,
  // not at construction.
  auto selected = [this] { return SelectedRows(); };
  comment_ = new CommentPanel(TheCatalog(), selected, listArea_);
  listLay->addWidget(comment_);
  commentForm_ = new TfrmComment(TheCatalog(), selected, this);
  connect(comment_, &CommentPanel::rowsChanged, this, [this] { RowsChanged(); });
  connect(commentForm_, &TfrmComment::rowsChanged, this, [this] { RowsChanged(); });
  connect(list_, &FileListView::selectionChanged, this, [this] { ListSelectionChanged(); });
  connect(list_, &FileListView::rowActivated, this, [this](int row) { OpenRow(row); });
  // The browser sorts its own rows by the clicked column kind, with the shift state passed on, and
  // the list is then reset to show the new order.
  connect(list_, &FileListView::headerClicked, this, [this](int kind, bool shift) {
    browser_.SortFileList(kind, shift);
    list_->Reset(browser_.CatalogLevel());
  });
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName(QStringLiteral("mnuListPopup"));
  commands_->Fill(listMenu_, Place::ListPopup);
  connect(listMenu_, &QMenu::aboutToShow, this, [this] { RefreshCommands(); });
  connect(list_, &FileListView::contextMenuRequested, this, [this](QPoint at) { listMenu_->popup(at); });
  splStandard_->addWidget(propertyArea_);
  splStandard_->addWidget(listArea_);
  splStandard_->setStretchFactor(1, 1);
  splList_->addWidget(splStandard_);
  // dupPanel_ is used on the next line and dupPage_ and likePage_ are added to the main tabs
  // below, so BuildDupViews must run here.
  BuildDupViews();
  dupPanel_->setMinimumHeight(MainLayout::kMinDupPanelHeight);
  splList_->addWidget(dupPanel_);
  splList_->setStretchFactor(0, 1);
  stdLay->addWidget(splList_);

  histogram_ = new HistogramPage(TheCatalog());
  charts_ = new SizeChartPages(commands_->At(Cmd::Up, Place::ListTools), this);
  // View pages by index: 0 standard, 1 histogram, 2 an empty widget named tabView2, 3 the bar
  // chart, 4 the pie chart, whose caption comes from the chart rather than from ViewPageCaption.
  for (int p = 0; p < 5; ++p) {
    QWidget* page = p == 0 ? standard : p == 1 ? histogram_ : p == 3 ? charts_->BarPage()
                  : p == 4 ? charts_->PiePage() : new QWidget;
    if (p == 2) page->setObjectName(QStringLiteral("tabView%1").arg(p));
    pgcView_->addTab(page, QFromCp932(p == 4 ? charts_->Chart().PieCaption() : ViewPageCaption(p)));
  }
  // The chart pages learn which view page became current, whatever its index.
  connect(pgcView_, &QTabWidget::currentChanged, charts_, &SizeChartPages::PageShown);
  // The pie's timer also shows a media picture that waited.
  connect(charts_->tmrRotate, &QTimer::timeout, property_->imgMediaPicture, &PictureView::Tick);
  // The pie page sits at index 4, so its tab text follows the chart's caption there.
  connect(charts_, &SizeChartPages::pieCaptionChanged, this, [this](const QString& c) { pgcView_->setTabText(4, c); });
  // A chart asks to enter a folder by name: the current node is expanded and, if a child has that
  // name, it becomes current, which refills the list; otherwise nothing moves.
  connect(charts_, &SizeChartPages::enterFolder, this, [this](const std::string& name) {
    const QModelIndex cur = tree_->currentIndex();
    tree_->expand(cur);
    const QModelIndex child = model_->ChildNamed(cur, name);
    if (child.isValid()) tree_->setCurrentIndex(child);
  });
  pgcMain_->addTab(media, QFromCp932(MainPageCaption(0)));
  search_ = new SearchPage(TheCatalog());
  commands_->Fill(search_->ToolBar(), Place::SearchTools);
  searchForm_ = new TfrmFileSearch(this);
  auto* searchMenu = new QMenu(this);
  searchMenu->setObjectName(QStringLiteral("mnuSearchPopup"));
  commands_->Fill(searchMenu, Place::SearchPopup);
  connect(searchMenu, &QMenu::aboutToShow, this, [this] { RefreshCommands(); });
  connect(search_, &SearchPage::contextMenuRequested, this, [searchMenu](QPoint at) { searchMenu->popup(at); });
  connect(search_, &SearchPage::resultActivated, this, [this](int row) { ShowSearchResult(row); });
  connect(pgcMain_, &QTabWidget::currentChanged, this, [this](int page) { MainPageChanged(page); });
  for (int p = 1; p < 4; ++p) {
    // The cast gives both arms of the inner conditional a common type, so that the pages of
    // different classes can be chosen in one expression.
    QWidget* page = p == 1 ? search_ : p == 2 ? static_cast<QWidget*>(dupPage_) : likePage_;
    pgcMain_->addTab(page, QFromCp932(MainPageCaption(p)));
  }

  // Panel 0 has a minimum width of 246 and no stretch; panel 1 has stretch 1 and takes the rest of
  // the bar. SetStatus accepts only these two indexes.
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(this);
    panels_[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
    panels_[i]->setMinimumWidth(i == 0 ? 246 : 50);
    statusBar()->addWidget(panels_[i], i == 0 ? 0 : 1);
  }
  // The exporter reads the selected rows and the current node id through callbacks each time it
  // runs.
  export_ = new ListExport(*commands_, listMenu_, panels_[0],
                           {[this] { return SelectedRowsConst(); }, [this] { return current_id_; }}, this);
}

void TfrmMain::WireLifecycle() {
  CatalogLifecycle& life = TheLifecycle();
  CatalogHooks& h = life.hooks;
  // The duplicate stores are updated before the tree, so views rebuilt from the tree see current
  // stores; dup_ is tested because this hook is set before dup_ exists.
  h.rebuildTree = [this] {
    if (dup_) dup_->Update();  // the stores follow the catalog
    RebuildTree(true);
  };
  h.switchTreeToFirstTab = [this] { tabs_->SelectText(AllNamesText()); };
  h.resetHistory = [this] { history_.ResetHistory(); };
  // Each busy call pushes a wait cursor onto Qt's override stack and each non-busy call pops one,
  // so calls must come in pairs.
  h.setBusyCursor = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
      QApplication::restoreOverrideCursor();
  };
  h.clearNameLists = [] { TheNameLists().RebuildAll(TheCatalog()); };
  h.saveWindowLayout = [this] { SaveLayout(); };
  h.saveListColumns = [this] { list_->SaveLayout(); };
  h.saveHistory = [this] {
    std::string err;
    history_.SaveHistory(&err);
  };
  life.onBusyChanged = [this](bool on) { Busy(on); };
  // Another program changed the catalog: once the refused command has
  // returned, the window reads it again and shows what is there now.
  TheCatalog().onChangedElsewhere = [this] {
    // The zero-delay timer runs after control returns to the event loop; if the window or
    // lifecycle is then busy, this reload is dropped.
    QTimer::singleShot(0, this, [this] {
      if (busy_ || TheLifecycle().Busy()) return;
      // The long-name file is read, and the tree rebuilt, only when the catalog itself loaded.
      if (TheCatalog().LoadCatalog()) {
        TheCatalog().LoadLongNameFile();
        RebuildTree(true);
      }
    });
  };
  // The optimise button's hint text comes from the lifecycle, and enabled states are reapplied
  // with it.
  life.onOptimiseButton = [this](const OptimiseButtonState& s) {
    commands_->SetHint(Cmd::Optimise, Place::MainTools, QFromCp932(s.hint));
    RefreshCommands();
  };

  history_.hooks.select_catalog_node = [this] {
    SelectNode(-1);
    tree_->setFocus();
  };
  history_.hooks.medium_classification = [](int m) {
    // A slot that is not live gives an empty classification.
    return TheCatalog().SlotLive(m) ? TheCatalog().Medium(m).Classification.str() : std::string();
  };
  history_.hooks.current_classification_tab = [this] { return tabs_->CurrentText(); };
  history_.hooks.select_classification_tab = [this](const std::string& t) { tabs_->SelectText(t); };
  // A place is shown as its row in its folder's list; a tree node's row is
  // then opened, entering it.
  history_.hooks.go_to_entry = [this](std::int32_t id) {
    // The id is kept so that open_selected_row can later enter this node.
    pending_entry_ = id;
    // An id whose entry part is 0 takes the catalog root; any other id selects its parent folder
    // and then its row. If the location or the path is not found, only pending_entry_ changes.
    if (EntryOf(id) == 0) {
      SelectNode(-1);
    } else if (auto loc = browser_.LocationOf(id); loc && SelectPath(loc->path)) {
      const int row = browser_.FindFileRow(loc->name);
      if (row >= 0) list_->SelectRow(row);
    }
  };
  history_.hooks.open_selected_row = [this] {
    // A negative pending id means there is nothing to enter, and only focus moves to the tree.
    if (pending_entry_ >= 0) SelectNode(pending_entry_);
    tree_->setFocus();
  };
  history_.hooks.hints_changed = [this](const std::string& back, const std::string& fwd) {
    commands_->SetHint(Cmd::Back, Place::ListTools, QFromCp932(back));
    commands_->SetHint(Cmd::Forward, Place::ListTools, QFromCp932(fwd));
    RefreshCommands();
  };
}

// Collects the facts the command table needs to decide which commands are enabled and checked.
WindowState TfrmMain::State() const {
  WindowState s;
  Catalog& cat = TheCatalog();
  s.busy = busy_ || TheLifecycle().Busy();
  s.has_media = cat.Counts().LiveMedia > 0;
  // Slots in use minus live media: for example, 10 used slots with 7 live media give 3 deleted.
  s.deleted_media = cat.Counts().UsedSlots - cat.Counts().LiveMedia;
  // With no workersRunning hook set, workers count as not running.
  s.workers_running = TheLifecycle().hooks.workersRunning && TheLifecycle().hooks.workersRunning();
  s.at_catalog_root = current_id_ < 0;
  s.can_go_back = history_.Position() > 0;
  // Forward is possible while a later item exists: position 2 of 4 items gives true, position 3
  // gives false.
  s.can_go_forward = history_.Position() + 1 < static_cast<int>(history_.Items().size());
  s.tab_position = tabs_->Position();
  s.tabs_wrap = tabs_->Wrap();
  return s;
}

void TfrmMain::RefreshCommands() { commands_->Apply(State()); }

void TfrmMain::Busy(bool on) {
  busy_ = on;
  RefreshCommands();
}

void TfrmMain::Start() {
  layout_ = MainLayout::Read();
  // The history is kept only if the lifecycle allows it at startup and the stored history loaded;
  // in every other case it starts empty.
  if (!TheLifecycle().StartupKeepsHistory() || history_.LoadHistory().kind != BrowsingHistory::LoadResult::Loaded)
    history_.ResetHistory();
  // Cleared so that the first showEvent does the first-showing work.
  started_ = false;
  property_->imgMediaPicture->SetStarting(true);
  TheLifecycle().UpdateOptimiseButton();
  commands_->SetHint(Cmd::CopyToClipboard, Place::ListTools,
                     QFromCp932(CopyButtonHint(ReadSettingInteger(SettingKey::REG_ClipBordDefault))));
  // Layout is applied before the stores and the tree are rebuilt, so they fill the panes in their
  // final sizes and places.
  ApplyLayout();
  dup_->Update();
  RebuildTree(true);
  charts_->ApplyBackgrounds();
}

void TfrmMain::ApplyLayout() {
  if (layout_.ApplyRect()) setGeometry(layout_.left, layout_.top, layout_.width, layout_.height);
  // The tree gets its stored width and the rest at least 400: a 1000-wide window with tree 250
  // gives 250 and 750, a 500-wide window gives 250 and 400.
  splMain_->setSizes({layout_.tree_width, std::max(400, width() - layout_.tree_width)});
  // The upper part keeps at least 200 pixels: a splitter 100 high with a 150 panel gives total
  // 350, split into 200 and 150.
  const int total = std::max(splList_->height(), layout_.dup_panel_height + 200);
  splList_->setSizes({total - layout_.dup_panel_height, layout_.dup_panel_height});
  propertyArea_->setVisible(layout_.property_shown);
  commands_->SetChecked(Cmd::ToggleProperty, layout_.property_shown);
  // Moving a widget already in the splitter with insertWidget repositions it; side 1 puts the
  // property area after the list area, while side 0 keeps the construction order.
  if (layout_.property_side == 1) splStandard_->insertWidget(1, propertyArea_);
  dupPanel_->setVisible(layout_.dup_shown);
  commands_->SetChecked(Cmd::ShowDup, layout_.dup_shown);
  commands_->SetChecked(Cmd::ShowComment, layout_.comment_shown);
  comment_->SetShown(layout_.comment_shown);
  commands_->SetChecked(Cmd::GridLines, list_->GridLines());
  commands_->SetChecked(Cmd::SizeBars, list_->SizeBars());
}

void TfrmMain::SaveLayout() {
  // The normal geometry is used so that a maximised or minimised window stores its restored size
  // and place.
  const QRect g = normalGeometry();
  layout_.top = g.top();
  layout_.left = g.left();
  layout_.height = g.height();
  layout_.width = g.width();
  // If the splitter reports no sizes, the stored width is kept.
  layout_.tree_width = splMain_->sizes().value(0, layout_.tree_width);
  // A hidden panel has no useful height, so the stored height is kept while it is hidden.
  if (dupPanel_->isVisible()) layout_.dup_panel_height = splList_->sizes().value(1, layout_.dup_panel_height);
  layout_.WriteGeometry();
}

void TfrmMain::RebuildTree(bool rebuild_tabs) {
  Catalog& cat = TheCatalog();
  // Results name media by slot; after the catalog changed they may name others.
  search_->Clear();
  cat.Recount();
  if (rebuild_tabs) {
    // The name lists follow every load and save of the media table.
    std::vector<std::string> caps{AllNamesText()};
    for (const std::string& n : TheNameLists().ClassificationNames()) caps.push_back(n);
    // The tab shown before is kept when it still exists; signals are blocked so that SetTabs does
    // not start TabChange and a second rebuild.
    const std::string keep = tabs_->CurrentText();
    const QSignalBlocker quiet(tabs_);
    tabs_->SetTabs(caps, keep);
    const std::string now = tabs_->CurrentText();
    // The all-names tab stands for no filter; any other tab filters by its classification text.
    SetClassificationFilter(cat, now == AllNamesText() ? std::string() : now);
    cat.Recount();
  }
  // The model is rebuilt from the recounted, filtered catalog before any index into it is taken.
  model_->Rebuild();
  ShowPages();
  const QModelIndex root = model_->RootIndex();
  {
    // The list is filled once, below, whether or not the current node moved.
    const QSignalBlocker quiet(tree_->selectionModel());
    tree_->setCurrentIndex(root);
  }
  // This fills the list directly, because the blocked selection model reported no change.
  TreeView1Change(root);
  tree_->expand(root);
  RefreshCommands();
}

void TfrmMain::ShowPages() {
  const bool media = TheCatalog().Counts().LiveMedia > 0;
  // Every rebuild returns to the media page before the other pages are shown or hidden by whether
  // any live medium exists.
  pgcMain_->setCurrentIndex(0);
  for (int p = 1; p < 4; ++p) pgcMain_->setTabVisible(p, MainPageVisible(p, media));
  if (dup_) dup_->ApplyPageVisibility();
  ShowDupPages();
  for (int p = 1; p < 5; ++p) pgcView_->setTabVisible(p, ViewPageVisible(p, media));
}

void TfrmMain::TreeView1Change(const QModelIndex& current) {
  if (!current.isValid()) return;
  current_id_ = model_->IdOf(current);
  browser_.SelectCurrent(current_id_);
  // The old row count is kept so that leaving a big folder also triggers the memory trim.
  const std::size_t rows_before = browser_.file_list.size();
  list_->BeginFill();
  // No events run during the fill: only the last progress text would ever
  // show, so only that one is set.
  std::string count;
  browser_.PopulateFileList(current_id_, [&count](const std::string& t) { count = t; });
  SetStatus(0, count);
  list_->Reset(browser_.CatalogLevel());
  // A big list freed or filled leaves the allocator's pools large; give
  // what is free back once the window has painted.
  constexpr std::size_t kBigList = 10000;
  // For example, leaving a 12,000-row folder for a 50-row one still trims; trim_pending_ keeps
  // repeated changes before painting to a single timer.
  if (std::max(rows_before, browser_.file_list.size()) >= kBigList && !trim_pending_) {
    trim_pending_ = true;
    QTimer::singleShot(0, this, [this] {
      trim_pending_ = false;
      ReturnFreedMemory();
    });
  }
  histogram_->Build(current_id_);
  // The charts get the rows, whether the root is shown, and a free-space lookup that gives 0 for
  // an id with no medium or with a slot that is not live.
  charts_->SetRows(&browser_.file_list, current_id_ < 0, [](EntryId id) {
    const Catalog& cat = TheCatalog();
    const int m = MediumOf(id);
    return m >= 0 && cat.SlotLive(m) ? cat.Medium(m).FreeSpace : 0.0;
  });
  ShowMediumPicture();
  // The root is recorded as 1 and a node as its negated id, for example id 42 as -42, with the
  // node's caption as its text.
  history_.RecordPlace(current_id_ < 0 ? 1 : -current_id_, Cp932FromQ(current.data().toString()));
  // The selection-dependent panels are refreshed for the newly filled list.
  ListSelectionChanged();
  RefreshCommands();
}

// Indexes outside the browser's list are skipped; the pointers stay valid only until that list is
// refilled or re-sorted.
std::vector<TRecord*> TfrmMain::SelectedRows() {
  std::vector<TRecord*> rows;
  for (int r : list_->SelectedRows())
    if (r >= 0 && static_cast<std::size_t>(r) < browser_.file_list.size())
      rows.push_back(&browser_.file_list[static_cast<std::size_t>(r)]);
  return rows;
}

void TfrmMain::ListSelectionChanged() {
  // A single file row is a place of the history too.
  const int one = list_->SingleSelectedRow();
  if (one >= 0 && static_cast<std::size_t>(one) < browser_.file_list.size()) {
    const TRecord& r = browser_.file_list[static_cast<std::size_t>(one)];
    history_.RecordPlace(r.Id, r.Text(kFileColName));
  }
  comment_->SelectionChanged();
  RefreshProperties();
  RefreshDupPanel();
}

void TfrmMain::RefreshProperties() {
  std::vector<const TRecord*> rows;
  for (TRecord* r : SelectedRows()) rows.push_back(r);
  Catalog& cat = TheCatalog();
  // A folder node uses image index 9; any other node uses its record's Kind.
  const int image = browser_.current.kind == CurrentNode::kFolder ? 9 : browser_.current.record.Kind;
  // Selected rows take priority; with none, the root shows catalog properties and any other node
  // shows its own.
  if (!rows.empty())
    property_->SetView(RowProperties(cat, browser_.current, rows));
  else if (current_id_ < 0)
    property_->SetView(CatalogProperties(cat, 0));
  else
    property_->SetView(NodeProperties(cat, browser_.current, image));
}

void TfrmMain::RowsChanged() {
  // Marks and comments change the selected rows only.
  const std::vector<int> rows = list_->SelectedRows();
  // Only the span from the lowest to the highest selected row is redrawn: rows 3, 7 and 5 redraw
  // rows 3 to 7.
  if (!rows.empty()) list_->RowsChanged(*std::min_element(rows.begin(), rows.end()),
                                        *std::max_element(rows.begin(), rows.end()));
  ListSelectionChanged();
}

void TfrmMain::OpenRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= browser_.file_list.size()) return;
  const TRecord& r = browser_.file_list[static_cast<std::size_t>(row)];
  // A folder or medium is entered through the tree; a file opens once its
  // medium is found in a drive.
  if (r.Kind > 9) {
    launcher_->OpenCommand(r.Id);
    return;
  }
  // Other kinds are entered by finding, under the expanded current node, the child named like the
  // row.
  const QModelIndex cur = tree_->currentIndex();
  tree_->expand(cur);
  const QModelIndex child = model_->ChildNamed(cur, r.Text(kFileColName));
  if (child.isValid()) tree_->setCurrentIndex(child);
}

void TfrmMain::ToggleMarks() {
  std::vector<TRecord*> rows = SelectedRows();
  if (rows.empty()) return;
  // Busy disables commands for the duration; processing events without user input keeps the window
  // painting while the marks change.
  Busy(true);
  ToggleMarksCommand(
      TheCatalog(), rows, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
      TheLifecycle().hooks.setBusyCursor);
  Busy(false);
  // The search page takes the new mark states for the same records before the list rows are
  // redrawn.
  search_->TakeMarks(rows);
  RowsChanged();
}

void TfrmMain::SetViewMode(Cmd c) {
  // The two tables run in parallel: the command at index i selects the view mode at index i, and
  // only that command stays checked.
  static const Cmd kModes[] = {Cmd::ViewLarge, Cmd::ViewSmall, Cmd::ViewList, Cmd::ViewDetails};
  static const ViewMode kView[] = {ViewMode::LargeIcons, ViewMode::SmallIcons, ViewMode::List, ViewMode::Details};
  for (int i = 0; i < 4; ++i) {
    commands_->SetChecked(kModes[i], kModes[i] == c);
    if (kModes[i] == c) list_->SetViewMode(kView[i]);
  }
}

bool TfrmMain::SelectNode(EntryId id) {
  // A negative id selects the catalog root through the empty path; any other id selects the node
  // at its path followed by its own name.
  if (id < 0) return SelectPath(std::string());
  auto loc = browser_.LocationOf(id);
  return loc && SelectPath(loc->path + loc->name);
}

// Walks the backslash-separated path from the root, expanding each node on the way. Empty parts
// from leading, doubled or trailing separators are skipped, so "A\\B\\" visits A, then B. A part
// with no matching child returns false and leaves the current node unchanged; the empty path
// selects the root and returns true.
bool TfrmMain::SelectPath(const std::string& path) {
  // From the catalog node down: the medium, then each folder.
  QModelIndex at = model_->RootIndex();
  std::string part;
  for (std::size_t i = 0; i <= path.size();) {
    if (i == path.size() || path[i] == '\\') {
      if (!part.empty()) {
        tree_->expand(at);
        at = model_->ChildNamed(at, part);
        if (!at.isValid()) return false;
      }
      part.clear();
      if (i == path.size()) break;
      ++i;
    } else {
      // Steps by whole characters as text::CharLen measures them, so a backslash byte inside a
      // multi-byte character is not taken as a separator.
      const std::size_t n = text::CharLen(path, i);
      part.append(path, i, n);
      i += n;
    }
  }
  tree_->setCurrentIndex(at);
  tree_->scrollTo(at);
  return true;
}

void TfrmMain::TabChange(int index) {
  // The flag stops a nested change during the rebuild from running it again; a negative index
  // means no tab.
  if (handling_tab_ || index < 0) return;
  handling_tab_ = true;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const std::string t = tabs_->CurrentText();
  SetClassificationFilter(TheCatalog(), t == AllNamesText() ? std::string() : t);
  // The tab set itself is unchanged, so only the tree and the pages are rebuilt.
  RebuildTree(false);
  QApplication::restoreOverrideCursor();
  handling_tab_ = false;
}

void TfrmMain::SetTabPosition(int position) {
  tabs_->SetPosition(position);
  // Deleting the layout does not delete the widgets, which stay children of the tree pane and are
  // placed again below.
  delete treePane_->layout();
  // Positions 0 to 3 are top, bottom, left and right; left and right set the tabs beside the tree
  // instead of above or below it.
  const bool vertical = position >= 2;
  auto* outer = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, treePane_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* inner = new QVBoxLayout;
  inner->setSpacing(0);
  inner->addWidget(tbTree_);
  inner->addWidget(tree_, 1);
  // Bottom and right put the tabs after the tree; top and left put them before it.
  if (position == 1 || position == 3) {
    outer->addLayout(inner, 1);
    outer->addWidget(tabs_);
  } else {
    outer->addWidget(tabs_);
    outer->addLayout(inner, 1);
  }
  static const Cmd kTabs[] = {Cmd::TabTop, Cmd::TabBottom, Cmd::TabLeft, Cmd::TabRight};
  for (int i = 0; i < 4; ++i) commands_->SetChecked(kTabs[i], i == position);
  RefreshCommands();
}

void TfrmMain::RenameCommand() {
  const QModelIndex i = tree_->currentIndex();
  if (!i.isValid()) {
    Platform().messages->Show(NoFolderSelectedText(), std::string(), MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  // The tree has no edit triggers, so this explicit edit is the way a rename starts; the result
  // returns through the model's onEdited hook.
  tree_->edit(i);
}

void TfrmMain::TreeView1Edited(const QModelIndex& i, const std::string& text) {
  const EntryId id = model_->IdOf(i);
  if (RenameTreeNode(TheCatalog(), id, text) == RenameResult::Renamed) {
    // The caption is set to the name as the catalog stored it; a node that is current is shown
    // again to refresh the list and properties.
    model_->SetCaption(i, TheCatalog().Medium(MediumOf(id)).Name.str());
    if (id == current_id_) TreeView1Change(i);
  }
  // Otherwise the caption keeps its former text.
}

void TfrmMain::UpCommand() {
  const QModelIndex cur = tree_->currentIndex();
  // At the catalog root there is nowhere higher to go.
  if (!cur.isValid() || current_id_ < 0) return;
  const QModelIndex up = cur.parent();
  if (up.isValid()) tree_->setCurrentIndex(up);
}

void TfrmMain::SetStatus(int panel, const std::string& cp932) {
  // Panel numbers other than 0 and 1 are ignored.
  if (panel >= 0 && panel < 2) panels_[panel]->setText(QFromCp932(cp932));
}

void TfrmMain::ShowAbout() {
  QMessageBox box(this);
  box.setObjectName(QStringLiteral("frmAbout"));
  box.setWindowTitle(QStringLiteral("FerrovanFreeのバージョン情報"));
  box.setIconPixmap(windowIcon().pixmap(48, 48));
  box.setText(QStringLiteral("<b>FerrovanFree</b><br>Ver.") + QStringLiteral(FERROVAN_VERSION_TEXT));
  QPushButton* web = box.addButton(QStringLiteral("ホームページ"), QMessageBox::ActionRole);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
  // Only the extra button opens the help page; OK just closes the box.
  if (box.clickedButton() == web) OpenHelp("about.html");
}

void TfrmMain::OpenHelp(const char* page_name) { OpenHelpPage(page_name); }

void TfrmMain::Run(Cmd c, bool switch_to_standard, bool checked, Place place) {
  // A disabled command does nothing even when it arrives by shortcut or by a direct call.
  if (!CommandEnabled(c, State())) return;
  if (switch_to_standard) {
    pgcMain_->setCurrentIndex(0);
    pgcView_->setCurrentIndex(0);
  }
  CatalogLifecycle& life = TheLifecycle();
  switch (c) {
    case Cmd::NewCatalog: life.NewCatalogCommand(); break;
    case Cmd::OpenCatalog: life.OpenCatalogCommand(); break;
    case Cmd::Optimise:
      life.OptimiseCommand([this](const std::string& t) {
        SetStatus(0, t);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
      break;
    case Cmd::DeleteMedium:
      // With no current tree node the lifecycle gets no id to delete.
      life.DeleteCurrentMediumCommand(tree_->currentIndex().isValid() ? std::optional<EntryId>(current_id_)
                                                                       : std::nullopt);
      break;
    case Cmd::ReadMedium: reading_->ReadMedium(); break;
    case Cmd::ChangeReadDrive:
      // The dialog is created on first use and kept for later uses.
      if (!driveChange_) driveChange_ = new TfrmDriveChange(TheDriveLetterChange(), this);
      driveChange_->Execute();
      RebuildTree(true);
      break;
    case Cmd::ChangeClassification: case Cmd::ChangeLocation:
      if (TfrmDivision::Of(this).Execute(c == Cmd::ChangeLocation ? DivisionMode::Location
                                                                  : DivisionMode::Classification)) {
        SetClassificationFilter(TheCatalog(), "");
        RebuildTree(true);
      } else {
        RefreshProperties();  // a storage detail may have changed
      }
      break;
    case Cmd::ChangeDetail:
      TfrmAreaSubList::Of(this).Execute();
      RefreshProperties();
      break;
    case Cmd::Exit: close(); break;
    case Cmd::Help: OpenHelp(); break;
    case Cmd::About: ShowAbout(); break;
    case Cmd::RenameMedium: RenameCommand(); break;
    case Cmd::WrapTabs: tabs_->SetWrap(checked); RefreshCommands(); break;
    case Cmd::TabTop: SetTabPosition(0); break;
    case Cmd::TabBottom: SetTabPosition(1); break;
    case Cmd::TabLeft: SetTabPosition(2); break;
    case Cmd::TabRight: SetTabPosition(3); break;
    // The step only moves the history; the history hooks then select the node or row it lands on.
    case Cmd::Back: history_.Step(-1); break;
    case Cmd::Forward: history_.Step(1); break;
    case Cmd::Up: UpCommand(); break;
    case Cmd::ToggleProperty:
      layout_.property_shown = checked;
      propertyArea_->setVisible(checked);
      commands_->SetChecked(Cmd::ToggleProperty, checked);
      // The pop-up item does not store the choice.
      if (place != Place::ListPopup) WriteSettingInteger(SettingKey::REG_ListViewPropertyShow, checked ? 1 : 0);
      break;
    case Cmd::ShowDup:
      layout_.dup_shown = checked;
      dupPanel_->setVisible(checked);
      WriteSettingInteger(SettingKey::REG_ShowDupInfo, checked ? 1 : 0);
      break;
    case Cmd::ToggleMark:
      // A mark toggle from the search page acts on search results, and from anywhere else on the
      // selected list rows.
      if (place == Place::SearchTools || place == Place::SearchPopup) SearchCommands(c, place);
      else ToggleMarks();
      break;
    case Cmd::Search: case Cmd::SearchShowStandard: case Cmd::SearchCopyName: case Cmd::SearchCopyFullPath:
    case Cmd::SearchCopyAll: case Cmd::SearchViewLarge: case Cmd::SearchViewSmall: case Cmd::SearchViewList:
    case Cmd::SearchViewDetails:
      SearchCommands(c, place);
      break;
    case Cmd::DupSearch: case Cmd::DupResearch: case Cmd::LikeSearch: case Cmd::LikeResearch: dup_->Run(c); break;
    case Cmd::Comment: commentForm_->Execute(); break;
    case Cmd::Open: OpenRow(list_->CurrentRow()); break;
    case Cmd::Explorer: launcher_->ExplorerCommand(SelectedRowsConst(), current_id_ < 0); break;
    case Cmd::CopyFile: launcher_->CopyCommand(SelectedRowsConst(), current_id_ < 0); break;
    case Cmd::ViewLarge: case Cmd::ViewSmall: case Cmd::ViewList: case Cmd::ViewDetails: SetViewMode(c); break;
    case Cmd::GridLines:
      list_->ToggleGridLines();
      commands_->SetChecked(Cmd::GridLines, list_->GridLines());
      break;
    case Cmd::SizeBars:
      list_->ToggleSizeBars();
      commands_->SetChecked(Cmd::SizeBars, list_->SizeBars());
      break;
    case Cmd::BarColor: list_->ChooseBarColor(); break;
    case Cmd::DupColor: list_->ChooseDupColor(); break;
    case Cmd::ColumnOrder: list_->ShowColumnOrderDialog(); break;
    case Cmd::ShowComment:
      layout_.comment_shown = checked;
      comment_->SetShown(checked);
      WriteSettingInteger(SettingKey::REG_ShowCommentSet, checked ? 1 : 0);
      break;
    case Cmd::CopyProperties: property_->CopyToClipboard(); break;
    case Cmd::CopyToClipboard: case Cmd::CopyNameSimple: case Cmd::CopyPathSimple: case Cmd::CopyName:
    case Cmd::CopyPath: case Cmd::CopyFolderAll: case Cmd::CopyMediumAll: export_->Run(c); break;
    case Cmd::RegisterPicture: case Cmd::PictureList: PictureCommand(c); break;
    case Cmd::Settings: {
      TfrmEnv env(this);
      env.exec();
      // Shown times follow the stored date picture.
      if (env.Form().PictureChanged()) TreeView1Change(tree_->currentIndex());
      break;
    }
    case Cmd::ClipboardSettings: {
      TfrmEnvClipbord clip(this);
      clip.exec();
      commands_->SetHint(Cmd::CopyToClipboard, Place::ListTools,
                         QFromCp932(CopyButtonHint(ReadSettingInteger(SettingKey::REG_ClipBordDefault))));
      break;
    }
    case Cmd::PropertyRight:
      layout_.property_side = 0;
      splStandard_->insertWidget(0, propertyArea_);
      WriteSettingInteger(SettingKey::REG_ListViewPropertyPos, 0);
      break;
    case Cmd::PropertyLeft:
      layout_.property_side = 1;
      splStandard_->insertWidget(1, propertyArea_);
      WriteSettingInteger(SettingKey::REG_ListViewPropertyPos, 1);
      break;
    default: break;
  }
  // Enabled states are reapplied after every command, including those that did nothing.
  RefreshCommands();
}

void TfrmMain::showEvent(QShowEvent* e) {
  setWindowTitle(MainWindowTitle());
  QMainWindow::showEvent(e);
  // The first showing stops the picture's starting state, shows it at once and makes the history
  // go to its current place through its hooks.
  if (!started_) {
    // The first showing goes to the history's current place.
    started_ = true;
    property_->imgMediaPicture->SetStarting(false);
    property_->imgMediaPicture->Tick();
    history_.Step(0);
    RefreshCommands();
  }
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  // The lifecycle decides whether the window may close; a refusal leaves it open.
  if (TheLifecycle().CloseRequest())
    e->accept();
  else
    e->ignore();
}

}  // namespace fv
