/*
 * Builds the entries of the drive selector from the platform drive table. Each entry shows the
 * letter, the kind name, the volume label when there is one, and the root path converted to cp932.
 * A kept letter that the table lacks is inserted before the first table letter above it, and a
 * final entry with letter 0 offers picking a folder.
 */
#include "reading/drive_choices.h"

#include "platform/drives.h"
#include "platform/services.h"
#include "platform/text.h"
#include "reading/platform_drives.h"
#include "reading/scanner.h"

namespace fv {

std::string FolderChoiceText() { return text::Utf8ToCp932("フォルダを指定..."); }

std::vector<DriveChoice> DriveChoiceList(char keep) {
  std::vector<DriveChoice> out;
  DriveTable& table = *Platform().drives;
  bool kept = false;
  auto add_missing = [&](char before) {
    // Only letters A–Z qualify, and the kept letter is inserted at most once. The final call with
    // 'Z' + 1 places a kept letter that is above every table letter at the end.
    if (!kept && keep >= 'A' && keep <= 'Z' && keep < before) {
      out.push_back({keep, std::string(1, keep) + ":"});
      kept = true;
    }
  };
  for (const DriveEntry& d : table.List()) {
    add_missing(d.letter);
    // A kept letter that the table has needs no extra entry.
    if (d.letter == keep) kept = true;
    std::string t = std::string(1, d.letter) + ":  [" + DriveKindName(DriveKindOfType(d.type, d.letter)) + "]";
    DriveVolume v;
    if (!d.root.empty() && table.Volume(d.letter, v) && !v.label.empty()) t += "  " + v.label;
    if (!d.root.empty()) t += "  (" + text::Utf8ToCp932(d.root) + ")";
    out.push_back({d.letter, std::move(t)});
  }
  add_missing('Z' + 1);
  out.push_back({0, FolderChoiceText()});
  return out;
}

int IndexOfDrive(const std::vector<DriveChoice>& choices, char letter) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].letter == letter && letter != 0) return static_cast<int>(i);
  return -1;
}

}  // namespace fv
