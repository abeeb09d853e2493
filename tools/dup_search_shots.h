#pragma once
// Pictures of the duplicate search: the menu "重複(&D)" and the progress
// dialog while a run goes on.

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "dupes/dup_search_dialog.h"
#include "ui/dup_controller.h"
#include "ui/main_window.h"

namespace fv {

inline void ShotDupSearch(TfrmMain& w, void (*shot)(QWidget*, const QString&)) {
  for (QAction* top : w.menuBar()->actions())
    if (QMenu* menu = top->menu(); menu && menu->title() == QStringLiteral("重複(&D)")) {
      menu->popup(w.mapToGlobal(QPoint(220, 20)));
      shot(menu, QStringLiteral("menu-dup"));
      menu->hide();
    }
  // Mid-run: once the counters moved, the dialog and the window behind it.
  auto* timer = new QTimer(&w);
  timer->setInterval(0);
  bool taken = false;
  QObject::connect(timer, &QTimer::timeout, &w, [&w, timer, shot, taken]() mutable {
    TfrmDupSearch& d = w.Dup().Dialog();
    auto* examined = d.findChild<QLabel*>(QStringLiteral("Label1"));
    if (taken || !d.isVisible() || !examined || examined->text() == QStringLiteral("0")) return;
    taken = true;
    timer->stop();
    shot(&d, QStringLiteral("dialog-dup-search"));
    shot(&w, QStringLiteral("main-dup-searching"));
  });
  timer->start();
  w.Run(Cmd::DupSearch);
  timer->stop();
  shot(&w, QStringLiteral("main-after-dup-search"));
}

}  // namespace fv
