// The search page's share of the window benchmark: "*.txt" over 2,000,000
// entries in 20 media from the condition window's "検索" until the 200,000
// results are painted, against the core's search (the run, then formatting
// and sorting the rows) in the same process; and the longest gap between
// two event-loop iterations meanwhile.

#include "gui_bench_search.h"
#include "search_media.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "browse/file_search_dialog.h"
#include "browse/hierarchy.h"
#include "browse/search.h"
#include "catalog/catalog.h"
#include "platform/large_memory.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/search_page.h"
#include "gap_meter.h"

namespace fv::bench {

namespace {

constexpr int kMedia = 20;

}  // namespace

void SearchFromThePage(const std::string& dir) {
  Catalog& cat = TheCatalog();
  const std::string path = dir + "/search.fvd";
  std::fprintf(stderr, "building %d media of 100,000 entries...\n", kMedia);
  if (!cat.CreateCatalog(path)) return;
  for (int m = 0; m < kMedia; ++m)
    if (!StoreSearchMedium(cat, m)) return;

  SearchConditions c;
  c.name_on = true;
  c.first_name = "*.txt";
  std::vector<int> media;
  for (int m = 0; m < kMedia; ++m) media.push_back(m);

  auto* w = new TfrmMain;
  cat.LoadCatalog(path);
  w->Start();
  w->resize(1280, 800);
  w->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QTreeView* view = w->findChild<QTreeView*>("lvSearch");

  // Rounds in turn: the core, then the window, each from a trimmed heap.
  constexpr int kRounds = 3;
  double run_ms = 1e9, core_ms = 1e9, page_ms = 1e9, gap_ms = 1e9;
  int found = 0, shown = 0;
  GapMeter gaps;
  for (int round = 0; round < kRounds; ++round) {
    {
      cat.ForgetLoadedMedium();
      ReturnFreedMemory();
      Browser b(cat);
      RowList results;
      ExtensionImages images;
      SortState sort;
      const auto t0 = Clock::now();
      found = RunSearch(b, c, media, results);
      const auto t1 = Clock::now();
      FormatSearchResults(b, results, images, sort);
      const auto t2 = Clock::now();
      run_ms = std::min(run_ms, Ms(t0, t1));
      core_ms = std::min(core_ms, Ms(t0, t2));
    }
    w->Search().Clear();
    cat.ForgetLoadedMedium();
    ReturnFreedMemory();
    Clock::time_point t0;
    QTimer::singleShot(0, [&] {
      TfrmFileSearch& d = w->SearchDialog();
      d.findChild<QCheckBox*>("chkFile")->setChecked(true);
      d.findChild<QCheckBox*>("chkSize")->setChecked(false);
      d.findChild<QCheckBox*>("chkDateTime")->setChecked(false);
      d.findChild<QLineEdit*>("txtName1")->setText(QStringLiteral("*.txt"));
      t0 = Clock::now();
      gaps.Start();
      d.findChild<QPushButton*>("cmdSearch")->click();
    });
    w->Run(Cmd::Search);
    view->viewport()->repaint();
    const auto t1 = Clock::now();
    gap_ms = std::min(gap_ms, gaps.Stop());
    page_ms = std::min(page_ms, Ms(t0, t1));
    shown = view->model()->rowCount();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  delete w;

  std::printf("core search of *.txt over %d entries: %.1f ms (run %.1f ms, then formatting and sorting %d rows)\n",
              kMedia * 100000, core_ms, run_ms, found);
  std::printf("searching from the search page until its %d rows are painted: %.1f ms\n", shown, page_ms);
  std::printf("ratio search page / core search: %.2fx (target <= 1.3x)\n", page_ms / core_ms);
  std::printf("  (against the core's run alone: %.2fx)\n", page_ms / run_ms);
  std::printf("longest event-loop gap while searching: %.1f ms (target <= 100 ms)\n", gap_ms);
  // Leaves the process with a small catalog open, not the big one.
  cat.CreateCatalog(dir + "/after-search.fvd");
}

}  // namespace fv::bench
