#pragma once
// Where the program's HTML manual is: beside the program (a build tree) or
// in the installed documentation folder.

#include <string>

namespace fv {

// The manual's page (file name such as "index.html") for a program in
// program_dir: the first place that holds it, else the first place it could
// be. Places: program_dir/doc/help, program_dir/../share/doc/ferrovan/help.
std::string HelpFilePathIn(const std::string& program_dir, const std::string& page = "index.html");

// The same for the running program.
std::string HelpFilePath(const std::string& page = "index.html");

// Opens the page with the desktop's browser; when nothing opens it, tells
// the user which file was looked for. True when it opened.
bool OpenHelpPageIn(const std::string& program_dir, const std::string& page = "index.html");
bool OpenHelpPage(const std::string& page = "index.html");

}  // namespace fv
