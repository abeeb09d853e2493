#pragma once
// Pop-up menus opened from the keyboard. The Menu key and Shift+F10 ask a
// widget with a custom context menu for its menu at the current item (a
// view) or at the widget's centre, never at the mouse pointer. The request
// arrives as customContextMenuRequested with a point in the coordinates a
// mouse click would give: the viewport's for scroll areas, else the
// widget's own.

class QWidget;

namespace fv {

void EnableKeyboardMenu(QWidget* w);

}  // namespace fv
