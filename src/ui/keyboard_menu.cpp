#include "ui/keyboard_menu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QObject>

namespace fv {

namespace {

// Where the menu opens, in the coordinates of a mouse request.
QPoint MenuPoint(QWidget* w) {
  auto* view = qobject_cast<QAbstractItemView*>(w);
  if (!view) return w->rect().center();
  const QRect area = view->viewport()->rect();
  const QRect item = view->visualRect(view->currentIndex()).intersected(area);
  if (item.isEmpty()) return area.topLeft();
  // On the item, near the start of its text, where a click would be.
  return QPoint(item.left() + qMin(item.width() / 2, 24), item.center().y());
}

class KeyboardMenu : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* w = static_cast<QWidget*>(obj);
    if (w->contextMenuPolicy() != Qt::CustomContextMenu) return false;
    bool ask = false;
    if (e->type() == QEvent::ContextMenu)
      ask = static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
    else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Shift+F10 always; the Menu key where the platform sends it as a
      // plain key (under X11 it comes as the context menu event above, and
      // the key itself then goes to the menu already open).
      ask = (k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier) ||
            (k->key() == Qt::Key_Menu && k->modifiers() == Qt::NoModifier);
    }
    if (!ask) return false;
    emit w->customContextMenuRequested(MenuPoint(w));
    return true;
  }
};

}  // namespace

void EnableKeyboardMenu(QWidget* w) { w->installEventFilter(new KeyboardMenu(w)); }

}  // namespace fv
