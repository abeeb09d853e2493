/*
 * Without a desktop, both requests fail at once with a fixed error text.
 */
#include "platform/shell.h"

namespace fv {

bool NoShell::OpenFile(const std::string&, std::string& err) {
  err = "no desktop to open files with";
  return false;
}

bool NoShell::ShowInFileManager(const std::string&, std::string& err) {
  err = "no file manager";
  return false;
}

}  // namespace fv
