#pragma once
// The desktop shell through Qt: files open with the desktop's default
// program, and the file manager is asked over D-Bus (the freedesktop
// FileManager1 interface) to show a file selected.

#include "platform/shell.h"

namespace fv {

class QtShell : public Shell {
 public:
  bool OpenFile(const std::string& native_path, std::string& err) override;
  bool ShowInFileManager(const std::string& native_path, std::string& err) override;
};

// Installs the desktop shell into Platform() (after the QApplication exists).
void InstallQtShell();

}  // namespace fv
