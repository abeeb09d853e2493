// ferrovan-screenshots OUTDIR CATALOG [FOLDER]: opens the catalog in the main window
// and writes a PNG of the window on each page and of each dialog, for
// looking at what the program shows. FOLDER, when given, is read from the
// window to show a read in progress (it is stopped, nothing is stored).

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "media_meta/area_sub_list_dialog.h"
#include "media_meta/div_rows.h"
#include "media_meta/pictures.h"
#include "dupes/result_store.h"
#include "ui/dup_detail_panel.h"
#include "ui/dup_result_page.h"
#include "platform/drives.h"
#include "platform/qt_clipboard.h"
#include "platform/services.h"
#include "platform/text.h"
#include "reading/registration.h"
#include "platform/qt_main_thread.h"
#include "platform/qt_messages.h"
#include "reading/registration.h"
#include "reading/volumes.h"
#include "ui/copy_progress_dialog.h"
#include "ui/file_list_view.h"
#include "ui/fv_explorer_dialog.h"
#include "browse/file_search_dialog.h"
#include "ui/histogram_page.h"
#include "ui/search_page.h"
#include "ui/main_window.h"
#include "dup_search_shots.h"
#include "chart_shots.h"
#include "metafile_shots.h"
#include "ui/reading_controller.h"
#include "ui/translations.h"

namespace {

QString g_out;

void Shot(QWidget* w, const QString& name) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
  if (!w->grab().save(file)) std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
  std::printf("%s\n", file.toLocal8Bit().constData());
}

// Runs a command that opens a modal window, takes its picture and closes it.
// `more` may take further pictures of the window first.
void ShotModal(const QString& name, const std::function<void()>& open,
               const std::function<void(QWidget*)>& more = nullptr, int delay_ms = 300) {
  QTimer::singleShot(delay_ms, [name, more] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      Shot(m, name);
      if (more) more(m);
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject(); else m->close();
    }
  });
  open();
}

// Runs events for a while (a picture's fade).
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A photo-like JPEG linked to the first medium: the property pane's page
// "画像" and the picture list dialog.
void ShotPictures(fv::TfrmMain& w, const QString& dir) {
  int m = 0;
  while (m < fv::kMediaSlots && !fv::TheCatalog().SlotLive(m)) ++m;
  if (m >= fv::kMediaSlots) return;
  QImage photo(1200, 900, QImage::Format_RGB32);
  QPainter p(&photo);
  QLinearGradient sky(0, 0, 0, 900);
  sky.setColorAt(0, QColor(70, 130, 200));
  sky.setColorAt(1, QColor(230, 200, 150));
  p.fillRect(photo.rect(), sky);
  p.setBrush(QColor(240, 240, 245));
  p.setPen(QPen(QColor(90, 90, 110), 8));
  p.drawEllipse(QPoint(600, 450), 380, 380);
  p.setBrush(QColor(150, 160, 180));
  p.drawEllipse(QPoint(600, 450), 70, 70);
  p.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 60, QFont::Bold));
  p.drawText(QRect(0, 140, 1200, 120), Qt::AlignCenter, QStringLiteral("写真ディスク"));
  p.end();
  const QString file = dir + QStringLiteral("/disc-photo.jpg");
  if (!photo.save(file, "JPG", 85)) return;
  fv::LinkPicture(fv::TheCatalog(), m, fv::text::Utf8ToCp932(file.toStdString()));
  w.SelectNode(-1);
  Settle(400);
  w.SelectNode(fv::MakeEntryId(m, 0));
  Settle(600);
  if (auto* pane = w.findChild<QWidget*>("pnlProperty")) Shot(pane, "property-picture");
  Shot(&w, "main-picture");
  ShotModal(QStringLiteral("dialog-media-image"), [&w] { w.Run(fv::Cmd::PictureList); });
  // The list again with a metafile linked instead, once it is drawn.
  const QString drawing = dir + QStringLiteral("/disc-drawing.wmf");
  if (!fv::WriteDemoWmf(drawing)) return;
  fv::LinkPicture(fv::TheCatalog(), m, fv::text::Utf8ToCp932(drawing.toStdString()));
  ShotModal(QStringLiteral("dialog-media-image-wmf"), [&w] { w.Run(fv::Cmd::PictureList); }, nullptr, 1500);
}

// The result pages with a kind and its members shown, the panel under the
// file list after a jump to a member, and the detail copy window.
void ShotDupViews(fv::TfrmMain& w, QTabWidget* main) {
  for (fv::DupResultPage* page : {&w.DupPage(), &w.LikePage()}) {
    const bool dup = page == &w.DupPage();
    main->setCurrentWidget(page);
    // A kind with a few members, from the middle of the list.
    int row = 0;
    QAbstractItemModel* kinds = page->KindsGrid()->model();
    for (int r = kinds->rowCount() / 2; r < kinds->rowCount(); ++r)
      if (kinds->index(r, 4).data().toInt() >= 3) {
        row = r;
        break;
      }
    page->SelectKind(row);
    page->DetailGrid()->setCurrentIndex(page->DetailGrid()->model()->index(0, 2));
    page->ShowAllPaths();
    Shot(&w, dup ? "dup-list" : "like-list");
    if (dup) {
      ShotModal(QStringLiteral("dialog-dup-copy"),
                [&w] { w.findChild<QPushButton*>("cmdDupSubClipbord")->click(); });
    }
    page->DetailGrid()->setCurrentIndex(page->DetailGrid()->model()->index(0, 2));
    w.findChild<QPushButton*>(dup ? "cmdDupSubShow" : "cmdLikeSubShow")->click();
    Shot(&w, dup ? "dup-panel" : "like-panel");
  }
  main->setCurrentIndex(0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: ferrovan-screenshots OUTDIR CATALOG [FOLDER]\n");
    return 2;
  }
  g_out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_out);
  fv::InstallJapaneseTranslations(app);
  fv::InstallQtClipboard();
  fv::InstallQtMainThreadPoster();
  fv::TfrmMain w;
  fv::InstallQtPlatform(&w);
  if (!fv::TheCatalog().LoadCatalog(argv[2])) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  fv::TheCatalog().LoadLongNameFile();
  // Both stores, for the result pages and the detail panel.
  fv::dupes::CatalogMedia media(fv::TheCatalog());
  for (fv::dupes::ResultStore* s : {&fv::dupes::Duplicates(), &fv::dupes::Similars()}) {
    s->SetStorePath(argv[2]);
    s->SetNameSource(&media);
    s->RunDetection(media, nullptr);
  }
  w.Start();
  w.ReloadDupViews();
  w.resize(1280, 800);
  w.show();
  auto* main = w.findChild<QTabWidget*>("pgcMain");
  auto* view = w.findChild<QTabWidget*>("pgcView");
  auto* tree = w.findChild<QTreeView*>("TreeView1");

  Shot(&w, "main-catalog");
  // A medium, and its biggest folder.
  if (fv::TheCatalog().Counts().LiveMedia > 0) {
    int m = 0;
    while (!fv::TheCatalog().SlotLive(m)) ++m;
    w.SelectNode(fv::MakeEntryId(m, 0));
    tree->expand(tree->currentIndex());
    Shot(&w, "main-medium");
  }
  // The scaled run of scripts/screenshots wants the main window alone.
  if (qEnvironmentVariableIsSet("FERROVAN_SHOTS_MAIN_ONLY")) return 0;
  for (int p = 1; p < view->count(); ++p) {
    if (!view->isTabVisible(p)) continue;
    view->setCurrentIndex(p);
    Shot(&w, QStringLiteral("view-page-%1").arg(p));
  }
  view->setCurrentIndex(0);
  for (int p = 1; p < main->count(); ++p) {
    if (!main->isTabVisible(p)) continue;
    main->setCurrentIndex(p);
    Shot(&w, QStringLiteral("main-page-%1").arg(p));
  }
  main->setCurrentIndex(0);
  // The list in each view mode, then the windows it opens.
  static const fv::Cmd kModes[] = {fv::Cmd::ViewLarge, fv::Cmd::ViewSmall, fv::Cmd::ViewList, fv::Cmd::ViewDetails};
  static const char* const kModeNames[] = {"list-large-icons", "list-small-icons", "list-list", "list-details"};
  for (int i = 0; i < 4; ++i) {
    w.Run(kModes[i]);
    Shot(&w, QString::fromLatin1(kModeNames[i]));
  }
  w.List().SelectRow(0);
  ShotModal(QStringLiteral("dialog-column-order"), [&] { w.Run(fv::Cmd::ColumnOrder); });
  ShotModal(QStringLiteral("dialog-comment"), [&] { w.Run(fv::Cmd::Comment); });
  ShotModal(QStringLiteral("dialog-about"), [&] { w.Run(fv::Cmd::About); });
  // The launch dialog in its three modes for the first file of the list,
  // and the copy's progress window part-way through copying the medium.
  fv::Catalog& cat = fv::TheCatalog();
  const int loaded = cat.LoadedMediumIndex();
  for (int e = 1; loaded >= 0 && e < cat.LoadedCount(); ++e) {
    if (cat.Entry(e).Kind != fv::kKindFile) continue;
    struct {
      fv::EntryId Id;
    } r{fv::MakeEntryId(loaded, e)};
    static const char* const kLaunch[] = {"dialog-launch-explorer", "dialog-launch-open", "dialog-launch-copy"};
    for (int mode = 0; mode < 3; ++mode) {
      fv::FvExplorer state(fv::TheCatalog(), r.Id, static_cast<fv::LaunchMode>(mode));
      fv::TfrmFvExplorer dlg(state, &w);
      dlg.show();
      Shot(&dlg, QString::fromLatin1(kLaunch[mode]));
      dlg.close();
    }
    const char letter = fv::DriveLetterOf(fv::TheCatalog().MediumDrive(r.Id));
    QTemporaryDir to;
    fv::FileCopier copier({{fv::Drives().RootPath(letter), "copy"}}, to.path().toStdString());
    while (copier.FilesDone() < 40 && copier.Step(std::chrono::milliseconds(1))) {
    }
    fv::TfrmCopyProgress progress(copier, &w);
    progress.show();
    Shot(&progress, QStringLiteral("dialog-copy-progress"));
    progress.reject();
    break;
  }
  ShotModal(QStringLiteral("dialog-registration"), [&] { w.Run(fv::Cmd::ReadMedium); });
  ShotModal(QStringLiteral("dialog-read-drive-change"), [&] { w.Run(fv::Cmd::ChangeReadDrive); });
  // The management window in both modes with a row shown in the detail
  // pane, and the storage-detail list with numbered rows.
  auto showRow = [](const char* list, const QString& name) {
    return [list, name](QWidget* m) {
      auto* v = m->findChild<QTreeView*>(QString::fromLatin1(list));
      if (!v || v->model()->rowCount() == 0) return;
      v->model()->setData(v->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
      v->setCurrentIndex(v->model()->index(0, 0));
      Shot(m, name);
    };
  };
  ShotModal(QStringLiteral("dialog-division-classification"), [&] { w.Run(fv::Cmd::ChangeClassification); },
            showRow("lvBefore", QStringLiteral("dialog-division-classification-row")));
  ShotModal(QStringLiteral("dialog-division-location"), [&] { w.Run(fv::Cmd::ChangeLocation); },
            showRow("lvAfter", QStringLiteral("dialog-division-location-row")));
  ShotModal(QStringLiteral("dialog-area-sub-list"), [&] { w.Run(fv::Cmd::ChangeDetail); }, [](QWidget* m) {
    if (auto* on = m->findChild<QPushButton*>(QStringLiteral("cmdAllOn"))) on->click();
    if (auto* set = m->findChild<QPushButton*>(QStringLiteral("cmdSet"))) set->click();
    Shot(m, "dialog-area-sub-list-numbered");
    // Drop the names without asking: the picture is all that was wanted.
    fv::ReloadCatalog(fv::TheCatalog(), fv::TheNameLists());
    if (auto* d = qobject_cast<fv::TfrmAreaSubList*>(m)) d->Prepare();
  });
  if (argc == 4) {
    // A read in progress: the picture is taken between two items of the
    // walk, then the read is stopped.
    std::string err;
    const char letter = fv::Platform().drives->LetterForFolder(argv[3], err);
    if (letter) {
      w.Reading().runDialog = [letter](fv::Registration& reg) {
        reg.SelectDrive(letter);
        reg.name = fv::text::Utf8ToCp932("読込み中のメディア");
        return reg.EnterPressed();
      };
      QTimer::singleShot(400, &w, [&w] {
        Shot(&w, "main-reading");
        w.Reading().Stop();
      });
      // On a busy machine the read may end before the picture: the question
      // that follows a finished read (search for duplicates again?) is
      // answered Yes instead of waiting for somebody to click it.
      struct YesToQuestions : fv::Messages {
        fv::Messages* screen = nullptr;
        fv::MsgResult Show(const std::string& text, const std::string& caption, fv::MsgIcon icon,
                           fv::MsgButtons buttons) override {
          if (buttons == fv::MsgButtons::YesNo || buttons == fv::MsgButtons::YesNoCancel) return fv::MsgResult::Yes;
          return screen->Show(text, caption, icon, buttons);
        }
      } yes_to_questions;
      yes_to_questions.screen = fv::Platform().messages;
      fv::Platform().messages = &yes_to_questions;
      w.Run(fv::Cmd::ReadMedium);
      fv::Platform().messages = yes_to_questions.screen;
    } else {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[3], err.c_str());
    }
  }
  if (auto* menu = w.findChild<QMenu*>("mnuListPopup")) {
    menu->popup(w.mapToGlobal(QPoint(700, 300)));
    Shot(menu, "popup-list");
    // The same menu over a medium's list with its copy submenu open, both
    // in one picture.
    menu->hide();
    for (int m = 0; m < fv::kMediaSlots; ++m)
      if (fv::TheCatalog().SlotLive(m) && w.SelectNode(fv::MakeEntryId(m, 0))) break;
    menu->popup(w.mapToGlobal(QPoint(700, 300)));
    QCoreApplication::processEvents();
    for (QMenu* sub : menu->findChildren<QMenu*>()) {
      if (sub->title() != QStringLiteral("名前をクリップボードへコピー(&N)")) continue;
      menu->setActiveAction(sub->menuAction());
      const QRect item = menu->actionGeometry(sub->menuAction());
      sub->popup(menu->mapToGlobal(QPoint(item.right(), item.top())));
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      const QRect all = menu->geometry().united(sub->geometry());
      QPixmap canvas(all.size());
      canvas.fill(Qt::white);
      QPainter p(&canvas);
      p.drawPixmap(menu->geometry().topLeft() - all.topLeft(), menu->grab());
      p.drawPixmap(sub->geometry().topLeft() - all.topLeft(), sub->grab());
      p.end();
      const QString file = g_out + QStringLiteral("/popup-list-copy.png");
      if (!canvas.save(file)) std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
      std::printf("%s\n", file.toLocal8Bit().constData());
      sub->hide();
    }
    menu->hide();
    w.SelectNode(-1);
  }
  // The search: its condition window, then a search of "*.txt" over every
  // medium with its results, the page's pop-up menu.
  ShotModal(QStringLiteral("dialog-search"), [&] { w.Run(fv::Cmd::Search); });
  QTimer::singleShot(300, [&] {
    fv::TfrmFileSearch& d = w.SearchDialog();
    d.findChild<QCheckBox*>("chkFile")->setChecked(true);
    d.findChild<QCheckBox*>("chkFolder")->setChecked(true);
    d.findChild<QLineEdit*>("txtName1")->setText(QStringLiteral("*a*"));
    d.findChild<QPushButton*>("cmdSearch")->click();
    if (d.isVisible()) d.reject();
  });
  w.Run(fv::Cmd::Search);
  w.Search().List().SelectRow(1);
  Shot(&w, "search-results");
  if (auto* menu = w.findChild<QMenu*>("mnuSearchPopup")) {
    menu->popup(w.mapToGlobal(QPoint(500, 300)));
    Shot(menu, "popup-search");
    menu->hide();
  }
  // The update-time grid of the first medium by month and hour.
  main->setCurrentIndex(0);
  if (fv::TheCatalog().Counts().LiveMedia > 0) {
    int m = 0;
    while (!fv::TheCatalog().SlotLive(m)) ++m;
    w.SelectNode(fv::MakeEntryId(m, 0));
    view->setCurrentIndex(1);
    w.Histogram().SetMonthsPerRow(1);
    w.Histogram().SetHoursPerColumn(2);
    Shot(&w, "histogram-months");
    w.Histogram().SetMonthsPerRow(12);
    w.Histogram().SetHoursPerColumn(3);
    view->setCurrentIndex(0);
  }
  // The tabs down the left edge.
  w.Run(fv::Cmd::TabLeft);
  Shot(&w, "tabs-left");
  w.Run(fv::Cmd::TabTop);
  // The settings windows: every page of the environment window, the
  // clipboard settings with the list form and with the tree form.
  ShotModal("env-page-0", [&w] { w.Run(fv::Cmd::Settings); }, [](QWidget* m) {
    if (auto* pages = m->findChild<QTabWidget*>("PageControl1"))
      for (int p = 1; p < pages->count(); ++p) {
        pages->setCurrentIndex(p);
        Shot(m, QStringLiteral("env-page-%1").arg(p));
      }
  });
  ShotModal("clipboard-settings", [&w] { w.Run(fv::Cmd::ClipboardSettings); }, [](QWidget* m) {
    if (auto* tree = m->findChild<QCheckBox*>("chkTree")) {
      if (auto* under = m->findChild<QRadioButton*>("rdoDefaultToolbar4")) under->click();
      tree->click();
      Shot(m, "clipboard-settings-tree");
    }
  });
  ShotDupViews(w, main);
  // Pop-up menus.
  if (auto* menu = w.findChild<QMenu*>("mnuMediaPopup")) {
    menu->popup(w.mapToGlobal(QPoint(100, 200)));
    Shot(menu, "popup-media");
    menu->hide();
  }
  fv::ShotDupSearch(w, &Shot);
  QTemporaryDir pictures;
  if (pictures.isValid()) ShotPictures(w, pictures.path());
  if (pictures.isValid()) fv::ShotCharts(w, &Shot, pictures.path());
  return 0;
}
