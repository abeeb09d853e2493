// The pages "サイズ順" and "トップ 10" in the main window, their shared
// switches, the drawing of every bar style, the background dialogs and the
// small pie of the property pane.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "core/browse_fixture.h"
#include "gui_app.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/chart_background_dialog.h"
#include "ui/command_actions.h"
#include "ui/main_window.h"
#include "ui/property_pane.h"
#include "ui/size_chart_pages.h"
#include "ui/size_chart_view.h"
#include "ui/small_pie_panel.h"

namespace fv::test {
namespace {

// Each test gets its own temporary folder with a new catalog file holding one medium, and the
// scope member installs scripted boxes and dialogs for the test's life; Open loads that file into
// a fresh main window.
class ChartPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    path = dir + "/Default.fvd";
    ASSERT_TRUE(TheCatalog().CreateCatalog(path));
    // DISC: folders "big" (one file of 50,000 bytes) and "small" (10
    // bytes), files "a" (3,000) and "b" (100).
    TMediaInfomation info;
    info.Drive = "c";
    // The value 777 comes back as the first row of the chart at the catalog and as the tooltip of
    // the property pie's third caption.
    info.FreeSpace = 777;
    // The first number of each entry is the list index of its parent (-1 for the root), so
    // MakeEntryId(0, n) in the tests names the n-th entry here.
    ASSERT_TRUE(StoreTree(TheCatalog(),
                          {{-1, kKindFixed, "DISC"},
                           {0, kKindFolder, "big"},
                           {0, kKindFolder, "small"},
                           {0, kKindFile, "a", 3000},
                           {0, kKindFile, "b", 100},
                           {1, kKindFile, "huge.bin", 50000},
                           {2, kKindFile, "tiny.txt", 10}},
                          info));
  }
  // EXPECT is used because gtest's fatal assertions only work in functions returning void; the
  // window is sized, shown and given events so its pages have real geometry before hit tests and
  // grabs.
  std::unique_ptr<TfrmMain> Open() {
    auto w = std::make_unique<TfrmMain>();
    EXPECT_TRUE(TheCatalog().LoadCatalog(path));
    w->Start();
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  PlatformScope scope;
  std::string dir, path;
};

// The middle of a shown bar, found through the view's own hit test.
QPoint BarPoint(BarChartView& v, int bar) {
  // Rows are scanned top to bottom, every fourth column; the first hit is nudged 2 right and 4
  // down into the bar, and a bar never hit records a non-fatal failure and returns (0, 0).
  for (int y = 0; y < v.height(); ++y)
    for (int x = 0; x < v.width(); x += 4)
      if (v.BarAt(QPointF(x, y)) == bar) return {x + 2, y + 4};
  ADD_FAILURE() << "no point on bar " << bar;
  return {};
}

TEST_F(ChartPagesTest, ThePagesChartTheFolderBeingBrowsedAndEnterABarsFolder) {
  auto w = Open();
  auto* view = w->findChild<QTabWidget*>("pgcView");
  SizeChartPages& charts = w->Charts();
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 0)));
  // Tab 3 is the bar page and tab 4 the pie page (renamed below); showing a page charts the folder
  // selected at that moment.
  view->setCurrentIndex(3);
  QCoreApplication::processEvents();
  SizeChart& c = charts.Chart();
  // DISC has four children; bars go largest first, so big with its 50,000 bytes leads and the file
  // a with 3,000 comes second.
  ASSERT_EQ(c.RowCount(), 4);
  ASSERT_EQ(c.Bars().size(), 4u);
  EXPECT_EQ(c.Bars()[0].label, Sj("1) ■big ") + std::string(19, '-'));
  EXPECT_EQ(c.Bars()[1].label.substr(0, 6), Sj("2) □a"));
  EXPECT_EQ(charts.scbBar->maximum(), 3);
  EXPECT_TRUE(charts.tbBar->actions().contains(w->Commands().First(Cmd::Up)));

  // While the pages are hidden, another folder is charted only once shown.
  view->setCurrentIndex(0);
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 2)));
  // The selection changed while tab 0 was current, so the chart still holds DISC's four rows until
  // tab 4 is shown.
  EXPECT_EQ(c.RowCount(), 4);
  view->setCurrentIndex(4);
  EXPECT_EQ(c.RowCount(), 1);
  EXPECT_EQ(c.Pie().at(0).label, Sj("1) □tiny.txt"));
  w->Run(Cmd::Up);
  EXPECT_EQ(c.RowCount(), 4);

  // "表示ファイル数" renames the page.
  charts.spnPieCount->setValue(2);
  EXPECT_EQ(view->tabText(4), U("トップ 2"));
  // Limiting the pie to two entries makes its last slice その他 and the tab caption carry the new
  // count.
  EXPECT_EQ(c.Pie().back().label, Sj("その他"));

  // A double-click on the first bar enters "big"; beside the bars nothing happens.
  view->setCurrentIndex(3);
  QCoreApplication::processEvents();
  BarChartView& bars = *charts.chtBar;
  const QPoint on = BarPoint(bars, 0);
  const QPoint off(bars.width() - 2, bars.height() - 2);
  // The off-bar point goes first so the current node is still DISC; only the hit on bar 0 moves it
  // to entry 1, big.
  for (QPoint at : {off, on}) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, bars.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&bars, &dbl);
    EXPECT_EQ(w->CurrentNodeId(), at == on ? MakeEntryId(0, 1) : MakeEntryId(0, 0));
  }
  EXPECT_EQ(c.RowCount(), 1);
  EXPECT_EQ(c.Row(0).name, "huge.bin");

  // At the catalog the media's free space is charted.
  ASSERT_TRUE(w->SelectNode(-1));
  EXPECT_TRUE(c.CatalogRoot());
  EXPECT_EQ(c.Row(0).a, 777);
  EXPECT_EQ(c.Bars()[0].first_colour, chart_colour::kYellow);
}

TEST_F(ChartPagesTest, MeasuresScrollingAndSwitchesAreSharedByBothPages) {
  auto w = Open();
  auto* view = w->findChild<QTabWidget*>("pgcView");
  SizeChartPages& charts = w->Charts();
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 0)));
  view->setCurrentIndex(3);

  // The measure buttons of both pages are linked: choosing the third on the pie page checks the
  // third on the bar page.
  charts.btnPieMeasure[2]->click();
  EXPECT_TRUE(charts.btnBarMeasure[2]->isChecked());
  EXPECT_EQ(charts.Chart().Measure(), ChartMeasure::Cluster);
  // Under the cluster measure the bar text shows the cluster figure first and the byte size,
  // 50,000, in parentheses.
  EXPECT_EQ(charts.Chart().Bars()[0].text, "53,248(50,000)");

  // Two bars per screen: scrolling to 2 shows bars 2 and 3, the last two of the four.
  charts.spnBarCount->setValue(2);
  EXPECT_EQ(charts.scbBar->pageStep(), 1);
  charts.scbBar->setValue(2);
  EXPECT_EQ(charts.Chart().FirstBar(), 2);
  EXPECT_EQ(charts.Chart().LastBar(), 3);

  // One "3D" setting for both pages.
  EXPECT_TRUE(charts.chkBar3D->isChecked());
  // Clearing the pie page's 3D box clears the bar page's and stores 0; setting the bar's box sets
  // the pie's back.
  charts.chkPie3D->setChecked(false);
  EXPECT_FALSE(charts.chkBar3D->isChecked());
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartCir3D), 0);
  charts.chkBar3D->setChecked(true);
  EXPECT_TRUE(charts.chkPie3D->isChecked());
  charts.chkOrthogonal->setChecked(false);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarOrthogonal), 0);

  // The rotation runs only on "トップ 10" and while it is switched on.
  EXPECT_FALSE(charts.tmrRotate->isActive());
  view->setCurrentIndex(4);
  EXPECT_TRUE(charts.tmrRotate->isActive());
  EXPECT_EQ(charts.tmrRotate->interval(), 300);
  // The text goes into the spin box's own line edit; the resulting interval, 10, is applied to the
  // timer and stored.
  charts.spnInterval->findChild<QLineEdit*>()->setText(QStringLiteral("5"));  // one character: the minimum
  EXPECT_EQ(charts.tmrRotate->interval(), 10);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_SpanCircleRotete), 10);
  const int before = charts.chtPie->Angle();
  // The empty single shot adds a timer event to wake the waits; up to 50 waits of 20 ms leave room
  // for 10 ms ticks.
  QTimer::singleShot(60, [] {});
  for (int i = 0; i < 50 && charts.chtPie->Angle() == before; ++i) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  EXPECT_NE(charts.chtPie->Angle(), before);
  charts.btnRotate->setChecked(false);
  EXPECT_FALSE(charts.tmrRotate->isActive());
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartCircleRotate), 0);
  view->setCurrentIndex(3);
  // Written while the bar page is current, so nothing reacts until tab 4 is shown again.
  WriteSettingInteger(SettingKey::REG_ChartCircleRotate, 1);
  view->setCurrentIndex(4);  // showing the page takes the stored choice
  EXPECT_TRUE(charts.btnRotate->isChecked());
  EXPECT_TRUE(charts.tmrRotate->isActive());
  view->setCurrentIndex(1);
  EXPECT_FALSE(charts.tmrRotate->isActive());
}

TEST_F(ChartPagesTest, EveryBarStyleFlatAndIn3DDrawsADifferentChartAndIsStored) {
  // Six rows with sizes 60,000 down to 15,000 in steps of 9,000, cluster sizes 3,000 larger; only
  // the first has kind 8.
  RowList rows;
  for (int i = 0; i < 6; ++i) {
    TRecord& r = rows.emplace_back();
    r.Name = "file" + std::to_string(i);
    r.Kind = i == 0 ? 8 : 10;
    r.Size = 60000 - i * 9000;
    r.ClusterBytes = r.Size + 3000;
  }
  SizeChartPages charts(nullptr, nullptr);
  std::unique_ptr<QWidget> page(charts.BarPage());
  std::unique_ptr<QWidget> pie(charts.PiePage());
  charts.SetRows(&rows, false, nullptr);
  // The fixed page size keeps every grab the same size, so the drawings can be compared byte by
  // byte.
  charts.PageShown(3);
  page->resize(700, 400);
  page->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(charts.mnuBarStyle->actions().size(), kBarStyleCount);
  std::set<QByteArray> seen;
  for (bool three_d : {false, true}) {
    charts.chkBar3D->setChecked(three_d);
    for (int s = 0; s < kBarStyleCount; ++s) {
      charts.mnuBarStyle->actions()[s]->trigger();
      EXPECT_EQ(charts.chtBar->Style(), static_cast<BarStyle>(s));
      EXPECT_EQ(ReadSettingString(SettingKey::REG_ChartBarStyle), BarStyleCaption(static_cast<BarStyle>(s)));
      const QImage img = charts.chtBar->grab().toImage();
      // Raw pixel bytes are the set key, so equal drawings collapse; a final size of 2 x
      // kBarStyleCount proves each style, flat and 3D, drew differently.
      seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), static_cast<int>(img.sizeInBytes())));
    }
  }
  EXPECT_EQ(seen.size(), 2u * kBarStyleCount);
  // The orthogonal view and the perspective one differ too.
  const QImage ortho = charts.chtBar->grab().toImage();
  charts.chkOrthogonal->setChecked(!charts.chkOrthogonal->isChecked());
  EXPECT_NE(charts.chtBar->grab().toImage(), ortho);

  // The pie: flat, 3D, the largest slice pulled out.
  charts.PageShown(4);
  pie->resize(600, 400);
  pie->show();
  QCoreApplication::processEvents();
  const QImage pie3d = charts.chtPie->grab().toImage();
  // Each grab follows one change, so each comparison isolates one switch: pulling out the largest
  // slice, then dropping 3D.
  charts.btnExplode->setChecked(true);
  const QImage exploded = charts.chtPie->grab().toImage();
  charts.chkPie3D->setChecked(false);
  const QImage flat = charts.chtPie->grab().toImage();
  EXPECT_NE(pie3d, exploded);
  EXPECT_NE(exploded, flat);
}

TEST_F(ChartPagesTest, BackgroundDialogsStoreOnSetOnlyAndTheChartFollows) {
  const std::string bmp = dir + "/back.bmp";
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  ASSERT_TRUE(img.save(QString::fromStdString(bmp), "BMP"));
  WriteSettingInteger(SettingKey::REG_ChartBarBkGradDirection, 9);

  TfrmBackColorBar bar;
  EXPECT_EQ(bar.windowTitle(), U("サイズ順の背景"));
  EXPECT_EQ(bar.rdoDirection->checkedId(), 0);  // beyond the list: reset and stored
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkGradDirection), 0);
  EXPECT_TRUE(bar.chkGradient->isChecked());
  // Scripted answers: the browse button gets the bitmap's path and the start colour button gets
  // 0x00FF00.
  scope.dialogs.answers = {bmp};
  scope.dialogs.colors = {0x00FF00u};
  bar.cmdBrowse->click();
  bar.cmdStartColor->click();
  EXPECT_EQ(bar.lblImageFile->text(), QString::fromStdString(bmp));
  bar.chkImage->setChecked(true);
  bar.rdoImageStyle->button(1)->setChecked(true);
  bar.rdoDirection->button(4)->setChecked(true);
  bar.cmdClose->click();  // nothing stored
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkImageFlag), 0);
  bar.Fill();
  EXPECT_TRUE(bar.lblImageFile->text().isEmpty());

  scope.dialogs.answers = {bmp};
  bar.cmdBrowse->click();
  bar.chkImage->setChecked(true);
  bar.chkGradient->setChecked(false);
  bar.rdoDirection->button(2)->setChecked(true);
  // Set stores every choice at once: image on, gradient off, direction 2.
  bar.cmdSetClick();
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkImageFlag), 1);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkGradFlag), 0);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkGradDirection), 2);

  TfrmBackColor pie;
  EXPECT_EQ(pie.windowTitle(), U("トップ 10の背景"));
  EXPECT_EQ(pie.rdoDirection->checkedId(), 3);

  auto w = Open();  // the backgrounds are applied at start
  // The bar chart shows the image without a gradient, as stored by Set; the pie keeps its gradient
  // and has no image.
  EXPECT_TRUE(w->Charts().chtBar->HasBackgroundImage());
  EXPECT_FALSE(w->Charts().chtBar->GradientShown());
  EXPECT_FALSE(w->Charts().chtPie->HasBackgroundImage());
  EXPECT_TRUE(w->Charts().chtPie->GradientShown());
  // The picture went away: the chart drops it after the dialog.
  std::string err;
  Platform().files->Remove(bmp, err);
  // EditBackground blocks in a modal dialog, so this zero-delay timer rejects the dialog once its
  // loop runs.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  w->Charts().EditBackground(ChartKind::Bar);
  // With the bitmap gone, the bar chart has no image after the dialog, though the image flag was
  // stored as 1.
  EXPECT_FALSE(w->Charts().chtBar->HasBackgroundImage());
}

TEST_F(ChartPagesTest, ThePropertyPieTurnsOnClicksAndItsLegendLightsUp) {
  auto w = Open();
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 0)));
  PropertyPane* pane = w->findChild<PropertyPane*>("pnlProperty");
  ASSERT_TRUE(pane);
  SmallPiePanel& panel = *pane->pnlPie;
  // At DISC the small pie has three captions and three slices; the third tooltip is the medium's
  // free space.
  ASSERT_EQ(panel.Captions().size(), 3u);
  EXPECT_EQ(panel.Captions()[0]->text(), U("全ﾌｧｲﾙｻｲｽﾞ"));
  EXPECT_EQ(panel.Captions()[2]->toolTip(), U("777 Byte"));
  EXPECT_EQ(panel.Pie()->Slices().size(), 3u);

  SmallPieView& pie = *panel.Pie();
  // From angle 0 a left press turns the pie to 10 and a right press turns it back to 0.
  pie.SetAngle(0);
  for (auto [button, want] : {std::pair{Qt::LeftButton, 10}, std::pair{Qt::RightButton, 0}}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), pie.mapToGlobal(QPointF(5, 5)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(&pie, &press);
    EXPECT_EQ(pie.Angle(), want);
  }
  HoverLabel* caption = panel.Captions()[1];
  // Enter and leave are sent straight to the caption, which is bold only while hovered.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(caption, &enter);
  EXPECT_TRUE(caption->font().bold());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(caption, &leave);
  EXPECT_FALSE(caption->font().bold());

  // A file row shows two entries; the catalog none.
  ASSERT_TRUE(w->SelectNode(-1));
  EXPECT_TRUE(panel.Captions().empty());
  EXPECT_TRUE(panel.Pie()->isHidden());
}

}  // namespace
}  // namespace fv::test
