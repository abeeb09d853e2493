#pragma once
// State and rules of the environment window (TfrmEnv): what each control
// shows when the window opens, the date-time example, which controls are
// enabled, the separator buttons and what "設定" stores. The window only
// mirrors this object and forwards its events.

#include <string>
#include <string_view>
#include <vector>

#include "platform/timefmt.h"

namespace fv {

// Every caption of the window (cp932).
enum class EnvText {
  Caption, Set, Close,
  PageGeneral, FormatLabel, DupGroup, Dup01, Dup02, Dup03,
  PageDup, DupListHighSpeed, DupListNote,
  PageLike, LikeKeyLabel, LikeGetDB, LikeGetInit, LikeSet,
  PageHist, RefHistSave, RefHistBefore, RefHistAfter,
};
std::string EnvFormText(EnvText t);

class EnvForm {
 public:
  static constexpr int kPictureCount = 18;
  static constexpr int kLikeKeyMaxChars = 24;
  static constexpr int kHistCountMin = 1;
  static constexpr int kHistCountMax = 100;

  // The eighteen date-time pictures of ComboBox1 (cp932).
  static std::vector<std::string> Pictures();

  // FormShow: fills every control from the settings store and from the
  // similar-file store's current separator set. A stored date picture that
  // is not one of the eighteen is replaced by the first one in the store at
  // once. False (with the system's error text) when that write failed.
  bool Load(std::string* err = nullptr);

  // lblFormatDateTime: "例）　" and `now` in the selected picture.
  std::string Example(const DateTime& now) const;

  void SelectPicture(int index);
  void SetRefHistCount(int count);  // kept within the spin box's range
  void SetRefHistSave(bool on) { ref_hist_save = on; }
  // The spin box and its two labels.
  bool RefHistCountEnabled() const { return ref_hist_save; }

  // txtLikeKey as the user typed it (UTF-8, straight from the edit box).
  void EditLikeKey(std::string_view utf8);
  // "初期値更新" is enabled only while the edit box is not empty.
  bool LikeSetEnabled() const { return !like_key.empty(); }
  // "初期値更新": the first 24 characters are kept, put back in the edit box
  // and stored in REG_LikeKey; the user is told (message box). A text that
  // holds characters the catalog's code page cannot hold is refused with a
  // warning, since they would turn into "?" separators. False when nothing
  // was stored.
  bool LikeSet();
  void LikeGetInit();  // "初期値取得": REG_LikeKey into the edit box
  void LikeGetDB();    // "カレントDBから取得": the similar store's set

  // "設定": stores the picture, the duplicate search mode, the history
  // options and the fast-list option. A failure to store is shown with the
  // system's error text and returns false (the window stays open).
  bool Save();

  // Whether the stored date picture differs from the one stored before
  // Load (also through the replacement on opening): shown times must be
  // formatted again.
  bool PictureChanged() const;

  int picture = 0;             // ComboBox1 index
  int dup_mode = 0;            // rdoDup01..03 as 0..2
  bool dup_list_high_speed = false;
  std::string like_key;        // txtLikeKey, cp932
  bool like_key_lossless = true;  // false when the typed text lost characters to cp932
  bool ref_hist_save = true;
  int ref_hist_count = 5;

 private:
  std::string picture_before_;
};

}  // namespace fv
