// The size charts, offscreen:
//   - recomputing both charts (copy, order, bar page, pie) for a folder of
//     100,000 files, against the core's sort of the same rows by size, in
//     the same run: at most 1.5x (painting them is printed beside it);
//   - the pie turning every 10 ms on its page: the longest event-loop gap
//     at most 50 ms.

#include "gui_charts.h"

#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "browse/hierarchy.h"
#include "browse/row_format.h"
#include "catalog/catalog.h"
#include "gap_meter.h"
#include "settings/settings.h"
#include "ui/size_chart_pages.h"
#include "ui/size_chart_view.h"

namespace fv::bench {

namespace {

constexpr int kFiles = 100000;

void MakeFolder(const std::string& path) {
  Catalog& c = TheCatalog();
  c.CreateCatalog(path);
  TMediaInfomation info;
  info.Drive = "c";
  const int n = kFiles + 2;
  std::string fname;
  c.StoreScannedMedium(
      n,
      [&](int i, ScannedEntry& e) {
        e.Parent = i == 0 ? -1 : i == 1 ? 0 : 1;
        e.FirstChild = i == 0 ? 1 : i == 1 ? 2 : -1;
        e.Kind = i == 0 ? 2 : i == 1 ? 8 : 10;
        e.Attributes = i <= 1 ? 16 : 32;
        fname = i == 0 ? "M0" : i == 1 ? "big" : "file_" + std::to_string((i * 7919) % n) + ".txt";
        e.Name = fname;
        // Sizes in no order, many alike, as a real folder has them.
        e.Size = i <= 1 ? 0 : static_cast<double>((static_cast<long long>(i) * 2654435761LL) % 5000000);
        e.Time = 0x5A210000u + static_cast<std::uint32_t>(i);
        e.DirectFiles = i == 1 ? n - 2 : 0;
        e.AllFiles = i <= 1 ? n - 2 : 0;
        e.ClusterBytes = (std::max(1.0, e.Size) + 4095) / 4096 * 4096;
      },
      info);
}

}  // namespace

void ChartFigures(const std::string& dir) {
  const std::string path = dir + "/charts.fvd";
  MakeFolder(path);
  TheCatalog().LoadCatalog(path);
  Browser browser(TheCatalog());
  browser.PopulateFileList(MakeEntryId(0, 1));

  SizeChartPages charts(nullptr, nullptr);
  std::unique_ptr<QWidget> bars(charts.BarPage()), pie(charts.PiePage());
  bars->resize(900, 600);
  pie->resize(900, 600);
  bars->show();
  pie->show();
  charts.PageShown(3);
  QCoreApplication::processEvents();

  // Rounds in turn, the fastest of each counts.
  double sort_ms = 1e9, chart_ms = 1e9, paint_ms = 1e9;
  for (int round = 0; round < 7; ++round) {
    browser.file_sort = SortState{};
    browser.file_list.Sort(browser.file_sort, [&](int c) { return browser.FileColumnRight(c); });
    auto t0 = Clock::now();
    browser.SortFileList(kFileColSize, false);
    sort_ms = std::min(sort_ms, Ms(t0, Clock::now()));

    t0 = Clock::now();
    charts.SetRows(&browser.file_list, false, nullptr);
    chart_ms = std::min(chart_ms, Ms(t0, Clock::now()));
    t0 = Clock::now();
    charts.chtBar->repaint();
    charts.chtPie->repaint();
    paint_ms = std::min(paint_ms, Ms(t0, Clock::now()));
  }
  if (std::getenv("GUI_BENCH_PHASES")) {
    SizeChart core_chart;
    auto t0 = Clock::now();
    core_chart.Recompute(browser.file_list, false, nullptr);
    auto t1 = Clock::now();
    charts.chtBar->repaint();
    auto t2 = Clock::now();
    charts.chtPie->repaint();
    auto t3 = Clock::now();
    std::printf("phases: chart core %.1f ms, bars painted %.1f ms, pie painted %.1f ms\n", Ms(t0, t1), Ms(t1, t2),
                Ms(t2, t3));
  }
  std::printf("core sort of %d rows by size: %.1f ms\n", kFiles, sort_ms);
  std::printf("recomputing both charts (rows copied and ordered, bar page and pie filled): %.1f ms\n", chart_ms);
  std::printf("then painting them (ten bars in 3D, the pie in 3D; not counted): %.1f ms\n", paint_ms);
  std::printf("ratio charts / core sort: %.2fx (target <= 1.5x)\n", chart_ms / sort_ms);

  // The pie turning at its shortest interval on its page.
  charts.spnInterval->setValue(ChartSwitches::kMinInterval);
  charts.btnRotate->setChecked(true);
  charts.PageShown(4);
  const int angle0 = charts.chtPie->Angle();
  GapMeter gaps;
  gaps.Start();
  int ticks = 0;
  int last = angle0;
  const auto t0 = Clock::now();
  while (Ms(t0, Clock::now()) < 2000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (charts.chtPie->Angle() != last) {
      ++ticks;
      last = charts.chtPie->Angle();
    }
  }
  const double longest = gaps.Stop();
  charts.PageShown(0);
  std::printf("pie turning every %d ms for 2 s: %d turns, longest event-loop gap %.1f ms\n",
              ChartSwitches::kMinInterval, ticks, longest);
  std::printf("ratio longest gap / 50 ms: %.2fx (target <= 1x)\n", longest / 50.0);
}

}  // namespace fv::bench
