#pragma once
// Getting back to a catalogued file: the commands that open it, show it in
// the file manager or copy it, after checking that the right medium is in
// the drive recorded for it, and the state of the launch dialog
// (TfrmFvExplorer) that lets the user pick another drive.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reading/drive_choices.h"
#include "browse/properties.h"
#include "catalog/records.h"
#include "reading/trecord.h"
#include "ui/logic/file_copier.h"

namespace fv {

class Catalog;

enum class LaunchMode { Explorer = 0, Open = 1, Copy = 2 };

// The dialog's fixed texts (cp932).
enum class LaunchUi {
  MediumLabel,     // "メディア名："
  FileLabel,       // "ファイル名："
  DriveLabel,      // "メディア格納先ドライブ："
  ChangeOriginal,  // "オリジナルのメディア格納ドライブも変更"
  InfoGroup,       // "[メディア情報]"
  Close,           // "閉じる"
  ChooseFolder,    // "フォルダを指定..."
  CopyTitle,       // "ファイルのコピー" (the progress window)
  CopyCancel,      // "キャンセル"
};
std::string LaunchUiText(LaunchUi which);

// The volume in a drive against the id's medium: 0 the same volume name
// and serial, 1 no readable volume, 2 the name differs, 3 the serial.
int CheckVolume(const Catalog& cat, EntryId id, char letter);

// The launch dialog's state.
class FvExplorer {
 public:
  FvExplorer(Catalog& cat, EntryId id, LaunchMode mode);

  EntryId id() const { return id_; }
  LaunchMode mode() const { return mode_; }
  std::string Title() const;          // by mode
  std::string ActionCaption() const;  // "起動", "開く", "コピー"

  // Read-only fields; both empty when the file's place cannot be built.
  std::string medium_name;
  std::string file_name;  // below the medium's root, "\" between folders
  std::vector<PropertyRow> media_rows;  // "[メディア情報]"

  char medium_drive = 'C';  // the medium's stored drive (upper case)
  char drive = 'C';         // the drive chosen
  bool change_enabled = false;  // "オリジナルのメディア格納ドライブも変更"
  bool change_ticked = true;

  // Every drive of the system, and the medium's own drive when the system
  // has none under that letter, in letter order.
  std::vector<DriveChoice> DriveChoices() const;
  void SelectDrive(char letter);
  // "フォルダを指定...": asks for a folder and gives it a drive letter,
  // which becomes the chosen drive. False when cancelled or refused (the
  // user has been told why).
  bool ChooseFolder();

  enum class Press { Done, Stay, Close };
  // The action button: checks the chosen drive (at most three attempts),
  // then shows or opens the file (copying is left to the caller), and
  // stores the drive for the medium when the box is enabled and ticked.
  Press ActionClicked();
  // After Done: the drive checked and the file's native path on it.
  char verified_drive = 0;
  std::string native_path;

 private:
  Catalog& cat_;
  EntryId id_;
  LaunchMode mode_;
};

// The copy the user asked for, ready to run.
struct CopyPlan {
  std::vector<CopySource> sources;
  std::string folder;  // native destination folder
};

// A copier for the plan that asks before replacing a file.
std::unique_ptr<FileCopier> MakeCopier(const CopyPlan& plan);
// Progress texts of the copy window (cp932).
std::string CopyProgressText(const FileCopier& c);
// Tells the user what could not be copied, one line each (nothing when all
// went well).
void ReportCopyFailures(const FileCopier& c);

// What the commands need from the windows.
struct LaunchHooks {
  std::function<void(FvExplorer&)> showDialog;  // modal; returns when it closed
  std::function<void(const CopyPlan&)> runCopy;  // runs the copy with progress
};

class Launcher {
 public:
  explicit Launcher(Catalog& cat) : cat_(cat) {}
  LaunchHooks hooks;

  // "エクスプローラ起動": the dialog for the first selected row.
  void ExplorerCommand(const std::vector<const TRecord*>& selected, bool at_catalog_root);
  // Double-click on a file row, "開く": quick check, then open.
  void OpenCommand(EntryId id);
  // "ファイルのコピー": quick check, destination, copy.
  void CopyCommand(const std::vector<const TRecord*>& selected, bool at_catalog_root);

  // The destination folder chosen last in this run (native).
  std::string last_folder;

 private:
  // The target of the explorer and copy commands; -1 after telling why not.
  EntryId Target(const std::vector<const TRecord*>& selected, bool at_catalog_root, bool copy);
  Catalog& cat_;
};

}  // namespace fv
