/*
 * ShotCharts puts the first medium of the tree into the chart pages and passes each chart state to
 * `shot`, which is given a widget and a picture name. The bar page is gone through style by style,
 * flat and in 3D, then with a perspective view, another measure and the catalog-level chart. A
 * JPEG drawn here is saved under `dir` and stored as the pie's background, so the pie pictures
 * depend on the background settings being written and applied first. Those settings stay written
 * afterwards. The background dialogs are modal, so each is shot and closed from a timer set before
 * it opens.
 */
#pragma once
// Pictures of the size charts: every bar style flat and in 3D, the pie flat
// and in 3D over a background picture and in each gradient direction, the
// background dialogs and the property pane's small pie.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "catalog/catalog.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "ui/main_window.h"
#include "ui/property_pane.h"
#include "ui/size_chart_pages.h"
#include "ui/size_chart_view.h"

namespace fv {

inline void ShotCharts(TfrmMain& w, void (*shot)(QWidget*, const QString&), const QString& dir) {
  auto* view = w.findChild<QTabWidget*>(QStringLiteral("pgcView"));
  // With no live medium there is nothing to chart, so no picture is taken.
  if (!view || TheCatalog().Counts().LiveMedia == 0) return;
  // The first medium of the classification shown, where folders and files
  // are charted.
  auto* tree = w.findChild<QTreeView*>(QStringLiteral("TreeView1"));
  if (!tree) return;
  // Row 0 under the tree's first top-level row, which is the first medium.
  const QModelIndex medium = tree->model()->index(0, 0, tree->model()->index(0, 0));
  if (!medium.isValid()) return;
  const auto select_medium = [tree, medium] { tree->setCurrentIndex(medium); };
  select_medium();
  SizeChartPages& charts = w.Charts();
  charts.btnRotate->setChecked(false);  // a still pie for the pictures
  view->setCurrentIndex(3);
  shot(&w, QStringLiteral("chart-bars-window"));
  // Each name is picked by the style's number, so this list follows the order of BarStyle.
  static const char* const kStyles[] = {"rectangle", "pyramid", "inverted-pyramid", "cylinder",
                                        "ellipse",   "arrow",   "gradient-rectangle"};
  for (bool three_d : {false, true}) {
    charts.chkBar3D->setChecked(three_d);
    for (int s = 0; s < kBarStyleCount; ++s) {
      charts.SetStyle(static_cast<BarStyle>(s));
      shot(charts.BarPage(), QStringLiteral("chart-bar-%1-%2").arg(QLatin1String(kStyles[s]), three_d ? "3d" : "2d"));
    }
  }
  charts.chkOrthogonal->setChecked(false);
  shot(charts.BarPage(), QStringLiteral("chart-bar-3d-perspective"));
  charts.chkOrthogonal->setChecked(true);
  charts.SetMeasure(2);
  shot(charts.BarPage(), QStringLiteral("chart-bar-measure3"));
  charts.SetMeasure(0);
  charts.SetStyle(BarStyle::Cylinder);
  // Selecting node -1 and then showing page 3 again gives the catalog-level bar picture; the
  // medium is selected again afterwards for the pie pictures.
  w.SelectNode(-1);
  view->setCurrentIndex(3);
  shot(charts.BarPage(), QStringLiteral("chart-bar-catalog"));
  select_medium();

  // The pie over a picture, flat and in 3D.
  QImage back(640, 480, QImage::Format_RGB32);
  {
    QPainter p(&back);
    QLinearGradient g(0, 0, 640, 480);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(250, 220, 120));
    p.fillRect(back.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 120), 18));
    for (int x = -480; x < 640; x += 60) p.drawLine(x, 0, x + 480, 480);
  }
  const QString file = dir + QStringLiteral("/chart-back.jpg");
  back.save(file, "JPG", 85);
  view->setCurrentIndex(4);
  // Read, change and write back the pie's background, so its other fields keep their stored
  // values.
  ChartBackground b = ChartBackground::Read(ChartKind::Pie);
  b.image_on = true;
  // The stored file name is kept in CP932, so the UTF-8 path is converted.
  b.image_file = text::Utf8ToCp932(file.toStdString());
  b.image_style = 0;
  b.Write(ChartKind::Pie);
  // Written settings show only after ApplyBackgrounds.
  charts.ApplyBackgrounds();
  for (bool three_d : {false, true}) {
    charts.chkPie3D->setChecked(three_d);
    shot(charts.PiePage(), QStringLiteral("chart-pie-image-%1").arg(three_d ? "3d" : "2d"));
  }
  charts.btnExplode->setChecked(true);
  shot(&w, QStringLiteral("chart-pie-window-exploded"));
  charts.btnExplode->setChecked(false);
  // With the picture off, the gradient shows, and each direction is written and applied in turn.
  b.image_on = false;
  for (int d = 0; d < ChartBackground::kDirections; ++d) {
    b.direction = d;
    b.Write(ChartKind::Pie);
    charts.ApplyBackgrounds();
    shot(charts.PiePage(), QStringLiteral("chart-pie-gradient-%1").arg(d));
  }
  for (ChartKind k : {ChartKind::Pie, ChartKind::Bar}) {
    const QString name = k == ChartKind::Pie ? QStringLiteral("dialog-back-color") : QStringLiteral("dialog-back-color-bar");
    // EditBackground runs a modal dialog and returns only once it closes, so the shot and reject
    // are queued 300 ms ahead; `name` and `shot` are captured by value because the lambda runs
    // later.
    QTimer::singleShot(300, [name, shot] {
      if (QWidget* d = QApplication::activeModalWidget()) {
        shot(d, name);
        static_cast<QDialog*>(d)->reject();
      }
    });
    charts.EditBackground(k);
  }
  // The property pane's small pie.
  view->setCurrentIndex(0);
  if (auto* pane = w.findChild<PropertyPane*>(QStringLiteral("pnlProperty"))) {
    // Page 1 holds the small pie, and page 0 is shown again afterwards.
    pane->tabPropertyPages->setCurrentIndex(1);
    shot(pane, QStringLiteral("property-pie"));
    pane->tabPropertyPages->setCurrentIndex(0);
  }
}

}  // namespace fv
