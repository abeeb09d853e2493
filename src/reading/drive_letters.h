#pragma once
// "読込みドライブ名変更": the state and rules of the dialog that changes the
// drive letter recorded for media, tested without a screen. Changes stay in
// memory until "更新" writes the media table; cancelling reads it again.

#include <string>
#include <vector>

#include "media_meta/name_lists.h"

namespace fv {

class Catalog;

class DriveLetterChange {
 public:
  explicit DriveLetterChange(Catalog& catalog);

  static constexpr int kColumns = 7;
  static std::string Title();                // "読込みドライブ名変更"
  static std::string ColumnCaption(int col);  // "名前", "読込みドライブ", ...
  static std::string UpdateText();           // "更新"
  static std::string CancelText();           // "キャンセル"
  static std::string FolderText();           // "フォルダを指定..."

  // "すべて" and the catalog's classifications; Open selects the tab that
  // was selected before when it is still there, else the first.
  std::vector<std::string> Tabs() const;
  void Open();
  int CurrentTab() const { return tab_; }
  // Fills the rows with the media of tab i, sorted as before; the first row
  // is selected.
  void SelectTab(int i);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int col) const;
  int MediumAt(int row) const;
  // Sorts by col, ties by name; the same column again turns the direction.
  void SortBy(int col);
  int SortColumn() const { return sort_col_; }
  bool Descending() const { return descending_; }

  int selected = -1;  // row
  // The letter (upper case) of the selected medium; 0 without one.
  char SelectedLetter() const;
  // A letter button: the selected medium's drive becomes it (memory only).
  void SetLetter(char letter);
  // "フォルダを指定...": the folder gets a letter of the drive table (its
  // own drive, its binding or a new one) and the selected medium takes it.
  // False with message (cp932) when it could not be bound.
  bool BindFolder(const std::string& folder, std::string& message);

  bool Changed() const { return changed_; }
  // "更新": writes the media table; true when written.
  bool Update();
  // "キャンセル" or closing: true when the dialog may close (the user
  // agreed to drop the changes, or there were none); the media table is
  // then read again from the file.
  bool Cancel();

 private:
  void Sort();
  Catalog& catalog_;
  std::vector<TRecordDiv> rows_;
  std::string tab_text_;
  int tab_ = 0;
  int sort_col_ = 0;
  bool descending_ = false;
  bool changed_ = false;
};

// The dialog's state for the run of the program.
DriveLetterChange& TheDriveLetterChange();

}  // namespace fv
