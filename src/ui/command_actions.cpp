/*
 * Builds one QAction per row of CommandTable() and places those actions in menus, tool bars and
 * the menu bar. The constructor reads each row once for its caption, tooltip, shortcut, check
 * state, visibility and icon. It records the action twice: in made_, in table order together with
 * its row, and in by_cmd_, grouped by command, because one command can appear in several places.
 * Fill and FillMenuBar walk made_, so items appear in table order. Every action's triggered signal
 * feeds the single Triggered signal with the command, its switch flag, the check state and the
 * place. Apply re-enables all the actions from a WindowState.
 */
#include "ui/command_actions.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <cstring>

#include "platform/qt_convert.h"

namespace fv {

// Asks the desktop icon theme for the name first. The style's standard pixmap from the table below
// is only the fallback. A name missing from the table gets a null fallback, so the result can be
// an empty icon.
QIcon ThemeIcon(const char* name) {
  struct Fallback {
    const char* name;
    QStyle::StandardPixmap pixmap;
  };
  // The table is static, so it is built on the first call only.
  static const Fallback kFallbacks[] = {
      {"document-new", QStyle::SP_FileIcon},          {"document-open", QStyle::SP_DialogOpenButton},
      {"edit-clear", QStyle::SP_DialogResetButton},   {"application-exit", QStyle::SP_DialogCloseButton},
      {"list-add", QStyle::SP_FileDialogNewFolder},   {"list-remove", QStyle::SP_TrashIcon},
      {"go-previous", QStyle::SP_ArrowBack},          {"go-next", QStyle::SP_ArrowForward},
      {"go-up", QStyle::SP_FileDialogToParent},       {"go-first", QStyle::SP_ArrowLeft},
      {"go-last", QStyle::SP_ArrowRight},             {"help-contents", QStyle::SP_DialogHelpButton},
      {"help-about", QStyle::SP_MessageBoxInformation}, {"view-list-details", QStyle::SP_FileDialogDetailedView},
      {"view-list-compact", QStyle::SP_FileDialogListView}, {"view-list-icons", QStyle::SP_FileDialogContentsView},
      {"view-grid", QStyle::SP_FileDialogContentsView}, {"document-properties", QStyle::SP_FileDialogInfoView},
      {"edit-copy", QStyle::SP_DialogSaveButton},     {"edit-find", QStyle::SP_FileDialogContentsView},
      {"system-file-manager", QStyle::SP_DirOpenIcon}, {"image-x-generic", QStyle::SP_DesktopIcon},
      {"emblem-important", QStyle::SP_DialogApplyButton}, {"document-edit", QStyle::SP_FileDialogDetailedView},
      {"folder-new", QStyle::SP_FileDialogNewFolder},  {"go-jump", QStyle::SP_CommandLink},
      {"edit-rename", QStyle::SP_FileLinkIcon},        {"edit-find-replace", QStyle::SP_FileDialogContentsView},
      {"preferences-system", QStyle::SP_ComputerIcon}, {"insert-image", QStyle::SP_DesktopIcon},
  };
  QIcon fallback;
  // The loop does not stop at a match. The names in the table are distinct, so at most one
  // assignment happens.
  for (const Fallback& f : kFallbacks)
    if (std::strcmp(f.name, name) == 0) fallback = QApplication::style()->standardIcon(f.pixmap);
  return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

CommandActions::CommandActions(QWidget* owner) : QObject(owner), owner_(owner) {
  // The actions are parented to owner, the same parent as this object, so they are deleted along
  // with the owning widget.
  for (const CommandRow& row : CommandTable()) {
    auto* a = new QAction(QFromCp932(row.caption), owner);
    // Only the five tool-bar places get the caption as a tooltip, since an icon-only button would
    // otherwise show no text.
    const bool tool = row.place == Place::MainTools || row.place == Place::TreeTools ||
                      row.place == Place::ListTools || row.place == Place::PropertyTools ||
                      row.place == Place::SearchTools;
    if (tool) a->setToolTip(QFromCp932(row.caption));
    if (!row.shortcut.empty()) {
      a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut.c_str())));
      // Pop-up copies of a menu-bar shortcut only show it.
      if (row.place == Place::MediaPopup) a->setShortcutContext(Qt::WidgetShortcut);
    }
    a->setCheckable(row.checkable);
    a->setChecked(row.checked);
    a->setVisible(!row.hidden);
    if (!row.icon.empty()) a->setIcon(ThemeIcon(row.icon.c_str()));
    // The row's fields are copied into locals so that the lambda captures plain values.
    const Cmd cmd = row.cmd;
    const bool sw = row.switch_to_standard;
    const Place place = row.place;
    connect(a, &QAction::triggered, this,
            [this, cmd, sw, place](bool checked) { emit Triggered(cmd, sw, checked, place); });
    // made_ keeps the address of the table row. At, Fill and Apply read the row through it later,
    // so the CommandTable() rows must outlive this object.
    made_.push_back({&row, a});
    // A command that appears in both a menu and a tool bar gets several actions here, in table
    // order. First returns the earliest of them.
    by_cmd_[row.cmd].push_back(a);
  }
}

const std::vector<QAction*>& CommandActions::Actions(Cmd c) const {
  // The static empty vector lets Actions return a reference even for a command that has no
  // actions.
  static const std::vector<QAction*> none;
  auto it = by_cmd_.find(c);
  return it == by_cmd_.end() ? none : it->second;
}

QAction* CommandActions::First(Cmd c) const {
  const auto& v = Actions(c);
  return v.empty() ? nullptr : v.front();
}

// Scans made_ linearly and returns the first action that matches both the command and the place.
// Returns null when none does.
QAction* CommandActions::At(Cmd c, Place p) const {
  for (const Made& m : made_)
    if (m.row->cmd == c && m.row->place == p) return m.action;
  return nullptr;
}

void CommandActions::Fill(QMenu* menu, Place p) {
  for (const Made& m : made_) {
    if (m.row->place != p) continue;
    // A separator is skipped while the menu is still empty, so a menu never starts with one.
    if (m.row->separator_before && !menu->isEmpty()) menu->addSeparator();
    menu->addAction(m.action);
  }
  // Submenus follow the item they belong after.
  auto sub = [&](Place s, Cmd after) {
    // The submenu is parented to menu. The recursive Fill fills it from its own place before it is
    // positioned.
    QMenu* sm = new QMenu(QFromCp932(SubmenuCaption(s)), menu);
    Fill(sm, s);
    const QList<QAction*> all = menu->actions();
    // indexOf gives -1 when the anchor command has no action at this place.
    const qsizetype at = all.indexOf(At(after, p));
    // The submenu is inserted before the item that follows the anchor, which puts it right after
    // the anchor. For example, in [A, ChangeDetail, B] it goes between ChangeDetail and B. If the
    // anchor is last or missing, the submenu is appended.
    if (at >= 0 && at + 1 < all.size())
      menu->insertMenu(all[at + 1], sm);
    else
      menu->addMenu(sm);
  };
  // Only these three pop-ups get submenus. ListPopup gets two, each anchored to its own item.
  if (p == Place::MediaPopup) sub(Place::MediaPopupTabs, Cmd::ChangeDetail);
  if (p == Place::ListPopup) {
    sub(Place::ListPopupCopy, Cmd::Explorer);
    sub(Place::ListPopupView, Cmd::ToggleProperty);
  }
  if (p == Place::SearchPopup) sub(Place::SearchPopupView, Cmd::SearchCopyAll);
}

void CommandActions::Fill(QToolBar* bar, Place p) {
  for (const Made& m : made_) {
    if (m.row->place != p) continue;
    // Same rule as for menus: no leading separator on an empty tool bar.
    if (m.row->separator_before && !bar->actions().isEmpty()) bar->addSeparator();
    bar->addAction(m.action);
  }
}

void CommandActions::FillMenuBar(QMenuBar* bar) {
  for (const MenuTitle& t : MenuTitles()) {
    QMenu* m = bar->addMenu(QFromCp932(t.caption));
    Fill(m, t.place);
    // Ctrl+Alt+letter opens the menu.
    auto* open = new QAction(owner_);
    open->setShortcut(QKeySequence(QString::fromLatin1(t.shortcut.c_str())));
    owner_->addAction(open);
    // Making the menu's title action active makes the bar show that menu.
    connect(open, &QAction::triggered, bar, [bar, m] { bar->setActiveAction(m->menuAction()); });
  }
}

void CommandActions::SetChecked(Cmd c, bool on) {
  for (QAction* a : Actions(c)) {
    // The blocker suppresses the signals that setChecked would emit, so a state sync from code is
    // not taken for a user toggle.
    const QSignalBlocker quiet(a);
    a->setChecked(on);
  }
}

// Only the action at exactly this place changes. Copies of the command at other places keep their
// hints.
void CommandActions::SetHint(Cmd c, Place p, const QString& hint) {
  if (QAction* a = At(c, p)) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
}

void CommandActions::Apply(const WindowState& s) {
  // Every action's enabled state is recomputed from its row and the state, including hidden
  // actions.
  for (const Made& m : made_) m.action->setEnabled(RowEnabled(*m.row, s));
}

}  // namespace fv
