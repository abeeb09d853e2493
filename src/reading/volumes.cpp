/*
 * Answers the drive and volume questions of reading and registration through one replaceable
 * DriveQueries object: Drives() gives the installed replacement when SetDriveQueries has set one,
 * otherwise a single platform instance made on first use. The free functions first reduce their
 * text or number to an upper-case letter A..Z and give 0, false or empty texts when that fails, so
 * the queries never see an invalid letter. LetterForPickedFolder also checks that the folder
 * exists as a directory before asking for a letter.
 */
#include "reading/volumes.h"

#include <sys/stat.h>

#include "platform/text.h"
#include "reading/platform_drives.h"

namespace fv {

namespace {

DriveQueries*& Installed() {
  static DriveQueries* q = nullptr;
  return q;
}

}  // namespace

DriveQueries& Drives() {
  static PlatformDriveQueries platform;
  return Installed() ? *Installed() : platform;
}

void SetDriveQueries(DriveQueries* q) { Installed() = q; }

char DriveLetterOf(std::string_view text) {
  if (text.empty()) return 0;
  char c = text[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}

int DriveKindOf(std::string_view letter) {
  char c = DriveLetterOf(letter);
  return c ? Drives().Kind(c) : 0;
}

bool DriveReady(int number) {
  char c = DriveLetterOfNumber(number);
  return c && Drives().ClusterSize(c) != 0;
}

bool VolumeInfo(std::string_view letter, VolumeText& out) {
  out = {};
  char c = DriveLetterOf(letter);
  // Clearing out again means a failed Volume call leaves no partly written texts behind.
  if (!c || !Drives().Volume(c, out)) {
    out = {};
    return false;
  }
  return true;
}

char LetterForPickedFolder(const std::string& folder, std::string& message) {
  message.clear();
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    message = text::Utf8ToCp932("フォルダが見つかりません\r\n") + text::Utf8ToCp932(folder);
    return 0;
  }
  std::string err;
  // The answer goes back through DriveLetterOf, so a lower-case letter comes back upper-cased and
  // a 0 answer (not A..Z) stays 0.
  const char letter = DriveLetterOf(std::string(1, Drives().LetterForFolder(folder, err)));
  if (!letter)
    message = text::Utf8ToCp932("フォルダにドライブ名を割り当てられません\r\n") + text::Utf8ToCp932(folder) +
              "\r\n" + text::Utf8ToCp932(err);
  return letter;
}

}  // namespace fv
