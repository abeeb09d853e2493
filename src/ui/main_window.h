#pragma once
// The main window: a router between the regions (tree pane, file list,
// property pane, comment panel, detail panel, pages) and the core. Every
// command comes from the command table (ui/logic/command_map.h).

#include <QMainWindow>
#include <QModelIndex>
#include <memory>

#include "browse/hierarchy.h"
#include "platform/instance_channel.h"
#include "settings/history.h"
#include "ui/logic/command_map.h"
#include "ui/logic/main_layout.h"

class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace fv {

class ClassTabs;
class DupDetailPanel;
class DupResultPage;
class CommandActions;
class CommentPanel;
class DupController;
class FileListView;
class Launcher;
class ListExport;
class HistogramPage;
class SearchPage;
class SizeChartPages;
class TfrmFileSearch;
class MediaTreeModel;
class PropertyPane;
class ReadingController;
class TfrmDriveChange;
class TfrmComment;
class TfrmMediaImage;

// Window title: "FerrovanFree  [Ver." + version + "]".
QString MainWindowTitle();

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // After the catalog was chosen and opened: restores the layout, builds
  // the tree and the pages (start-up steps after the catalog).
  void Start();

  CommandActions& Commands() { return *commands_; }
  ReadingController& Reading() { return *reading_; }
  FileListView& List() { return *list_; }
  SearchPage& Search() { return *search_; }
  HistogramPage& Histogram() { return *histogram_; }
  // The pages "サイズ順" and "トップ 10".
  SizeChartPages& Charts() { return *charts_; }
  // The searches and stores of duplicate and similar files (resultsChanged).
  DupController& Dup() { return *dup_; }
  // The pages "重複ファイルの一覧", "似たようなファイルの一覧" and the detail panel.
  DupResultPage& DupPage() { return *dupPage_; }
  DupResultPage& LikePage() { return *likePage_; }
  DupDetailPanel& DupPanel() { return *dupView_; }
  // A duplicate or similar store changed (a run, a loader, a deletion):
  // the pages show it afresh and the panel follows the file list again.
  void ReloadDupViews();
  TfrmFileSearch& SearchDialog() { return *searchForm_; }
  Browser& browser() { return browser_; }
  BrowsingHistory& history() { return history_; }
  // Runs a command as its menu item or button would.
  void Run(Cmd c, bool switch_to_standard = false, bool checked = false, Place place = Place::MenuFile);
  // Selects the tree node of an id (the catalog for -1); false when the
  // tree has no such node.
  bool SelectNode(EntryId id);
  // Selects the tree node of a path ("DISC1\\Photos", empty = the catalog).
  bool SelectPath(const std::string& cp932_path);
  EntryId CurrentNodeId() const { return current_id_; }
  // The window's state as the enabling rules see it.
  WindowState State() const;
  // Re-applies the enabling rules (after busy, catalog, selection changes).
  void RefreshCommands();
  // A later start of the program: the window comes to the front and opens
  // the file it names, as the open command would.
  void HandOff(const InstanceRequest& r);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildRegions();
  void WireLifecycle();
  void RebuildTree(bool rebuild_tabs);
  void ShowPages();
  void TreeView1Change(const QModelIndex& current);
  void TreeView1Edited(const QModelIndex& i, const std::string& text);
  void TabChange(int index);
  void RenameCommand();
  void UpCommand();
  void SetTabPosition(int position);
  void ApplyLayout();
  void SaveLayout();
  void SetStatus(int panel, const std::string& cp932);
  void ShowAbout();
  void OpenHelp(const char* page = "index.html");
  void Busy(bool on);
  void ListSelectionChanged();
  void RefreshProperties();
  void OpenRow(int row);
  void ToggleMarks();
  void RowsChanged();
  void SetViewMode(Cmd c);
  std::vector<TRecord*> SelectedRows();
  std::vector<const TRecord*> SelectedRowsConst() { auto r = SelectedRows(); return {r.begin(), r.end()}; }
  // The search page's commands.
  void SearchCommand();
  void ShowSearchResult(int row);
  void MainPageChanged(int page);
  void SearchCommands(Cmd c, Place place);
  // The page "画像": the picture of the current node's medium.
  void ShowMediumPicture();
  void PictureCommand(Cmd c);
  // The duplicate and similar views.
  void BuildDupViews();
  void ShowDupPages();
  void RefreshDupPanel();
  void ShowDupMember(EntryId id, const std::string& name, const std::string& classification, int panel_page);
  // Requests of later starts.
  void BringToFront(const std::string& activation_token);
  void TryHandOff();

  std::unique_ptr<CommandActions> commands_;
  std::unique_ptr<Launcher> launcher_;
  ReadingController* reading_ = nullptr;
  DupController* dup_ = nullptr;
  TfrmDriveChange* driveChange_ = nullptr;
  Browser browser_;
  BrowsingHistory history_;
  MainLayout layout_;
  EntryId current_id_ = -1;
  bool trim_pending_ = false;
  bool handling_tab_ = false;
  bool started_ = true;  // false from Start until the first showing
  EntryId pending_entry_ = -1;  // the history's place being shown
  bool busy_ = false;
  std::string handoff_file_;  // waiting to be opened
  bool handoff_retry_ = false;

  QTabWidget* pgcMain_ = nullptr;
  QTabWidget* pgcView_ = nullptr;
  QSplitter* splMain_ = nullptr;
  QSplitter* splStandard_ = nullptr;
  QSplitter* splList_ = nullptr;
  ClassTabs* tabs_ = nullptr;
  QWidget* treePane_ = nullptr;
  QTreeView* tree_ = nullptr;
  MediaTreeModel* model_ = nullptr;
  QToolBar* tbMain_ = nullptr;
  QToolBar* tbTree_ = nullptr;
  QToolBar* tbList_ = nullptr;
  QWidget* propertyArea_ = nullptr;
  QWidget* listArea_ = nullptr;
  QWidget* dupPanel_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  FileListView* list_ = nullptr;
  CommentPanel* comment_ = nullptr;
  TfrmComment* commentForm_ = nullptr;
  PropertyPane* property_ = nullptr;
  QMenu* listMenu_ = nullptr;
  SearchPage* search_ = nullptr;
  HistogramPage* histogram_ = nullptr;
  SizeChartPages* charts_ = nullptr;
  TfrmFileSearch* searchForm_ = nullptr;
  ListExport* export_ = nullptr;
  TfrmMediaImage* mediaImage_ = nullptr;
  DupResultPage* dupPage_ = nullptr;
  DupResultPage* likePage_ = nullptr;
  DupDetailPanel* dupView_ = nullptr;
};

}  // namespace fv
