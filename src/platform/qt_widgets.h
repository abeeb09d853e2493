#pragma once
// Small helpers for building dialogs: controls carry object names so that
// tests find them, and dialog buttons never take Enter from the default one.

#include <QPushButton>
#include <QString>

#include <string>

#include "platform/qt_convert.h"

namespace fv {

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A push button with a cp932 caption and an object name.
inline QPushButton* DialogButton(const std::string& cp932, const char* name, QWidget* parent) {
  auto* b = Named(new QPushButton(QFromCp932(cp932), parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace fv
