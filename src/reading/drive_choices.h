#pragma once
// The drive selector of the registration dialog: every drive letter of the
// platform's drive table (mounted filesystems, optical drives, bound
// folders) with its kind, label and root, and binding a folder the user
// picks to a letter of its own.

#include <string>
#include <vector>

namespace fv {

struct DriveChoice {
  char letter = 0;   // upper case; 0 for the "pick a folder" entry
  std::string text;  // cp932, e.g. "D:  [リムーバブル]  STICK  (/media/stick)"
};

// The drives in letter order. `keep` (a letter) is listed even when the
// table has no drive for it, so the last drive read stays selectable.
// The last entry picks a folder ("フォルダを指定...").
std::vector<DriveChoice> DriveChoiceList(char keep);
std::string FolderChoiceText();
// Index of letter in choices; -1 when it is not there.
int IndexOfDrive(const std::vector<DriveChoice>& choices, char letter);

}  // namespace fv
