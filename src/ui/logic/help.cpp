/*
 * Finds a page of the program's manual and opens it. HelpFilePathIn looks in the build-tree
 * folder, then in the installed documentation folder. The Open functions hand the chosen path to
 * the desktop shell and show an error box naming the file when that fails.
 */
#include "ui/logic/help.h"

#include <vector>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/services.h"

namespace fv {

std::string HelpFilePathIn(const std::string& program_dir, const std::string& page) {
  const std::vector<std::string> places = {program_dir + "/doc/help/" + page,
                                           program_dir + "/../share/doc/ferrovan/help/" + page};
  // Checks the places in order, so a page beside the program wins over an installed copy.
  for (const std::string& p : places)
    if (Platform().files->Exists(p)) return p;
  // When neither place holds the page, the first place is returned so any error names that path.
  return places.front();
}

std::string HelpFilePath(const std::string& page) { return HelpFilePathIn(ProgramDir(), page); }

bool OpenHelpPageIn(const std::string& program_dir, const std::string& page) {
  const std::string path = HelpFilePathIn(program_dir, page);
  std::string err;
  if (Platform().shell->OpenFile(path, err)) return true;
  std::string text = "ヘルプを開けませんでした\r\n" + path;
  // The shell's own error text is added only when it gave one.
  if (!err.empty()) text += "\r\n" + err;
  Platform().messages->Show(text::Utf8ToCp932(text), std::string(), MsgIcon::Error, MsgButtons::Ok);
  return false;
}

bool OpenHelpPage(const std::string& page) { return OpenHelpPageIn(ProgramDir(), page); }

}  // namespace fv
