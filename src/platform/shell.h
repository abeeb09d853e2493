#pragma once
// The desktop around the program: opening a file with its default program
// and showing a file in the file manager. Paths go to other programs as
// arguments or URLs, never through a shell command line. The GUI installs
// the desktop implementation; without one every request fails politely.

#include <string>

namespace fv {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens the file (native path) with the desktop's default program. False
  // with err (UTF-8) when nothing could open it.
  virtual bool OpenFile(const std::string& native_path, std::string& err) = 0;
  // Shows the file or folder selected in the file manager, else opens the
  // folder holding it. False with err (UTF-8) when neither worked.
  virtual bool ShowInFileManager(const std::string& native_path, std::string& err) = 0;
};

// No desktop (the command line, tests that install nothing).
class NoShell : public Shell {
 public:
  bool OpenFile(const std::string& native_path, std::string& err) override;
  bool ShowInFileManager(const std::string& native_path, std::string& err) override;
};

}  // namespace fv
