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
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "dupes/result_store.h"
#include "ui/dup_detail_panel.h"
#include "ui/dup_result_page.h"
#include "platform/drives.h"
#include "platform/qt_clipboard.h"
#include "platform/services.h"
#include "platform/text.h"
#include "reading/registration.h"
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
               const std::function<void(QWidget*)>& more = nullptr) {
  QTimer::singleShot(300, [name, more] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      Shot(m, name);
      if (more) more(m);
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject(); else m->close();
    }
  });
  open();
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
      w.Run(fv::Cmd::ReadMedium);
    } else {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[3], err.c_str());
    }
  }
  if (auto* menu = w.findChild<QMenu*>("mnuListPopup")) {
    menu->popup(w.mapToGlobal(QPoint(700, 300)));
    Shot(menu, "popup-list");
    menu->hide();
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
  return 0;
}
