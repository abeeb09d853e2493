#pragma once
// The search condition window "検索条件" (TfrmFileSearch): the four
// condition groups, the three check boxes, the classification tabs with the
// media list, and "検索" / "キャンセル". It shows what SearchForm holds and
// hands every change to it; created once and reused.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "browse/search.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTimeEdit;
class QTreeView;

namespace fv {

class SearchMediaModel;

class TfrmFileSearch : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFileSearch(QWidget* parent = nullptr);
  ~TfrmFileSearch() override;

  // Prepares the window for the catalog and the current classification
  // filter (empty = all); Execute also runs it modally. True on "検索"
  // with valid conditions.
  void Prepare(const Catalog& cat, const std::string& filter);
  bool Execute(const Catalog& cat, const std::string& filter);

  // After "検索": the conditions, the chosen media in list order and the
  // classification of the selected tab (empty = "すべて").
  const SearchConditions& Conditions() const { return conditions_; }
  std::vector<int> ChosenMedia() const { return form_.ChosenMedia(); }
  const std::string& Classification() const { return form_.classification; }
  SearchForm& Form() { return form_; }

  // "検索" as the button does it.
  void cmdSearchClick();

 private:
  void Pull();         // controls -> form
  void PushAll();      // form -> controls
  void PushSizes();
  void PushDates();
  void ApplyEnables();
  void RefreshMedia();
  void TabChange(int index);
  void OptionToggled(int setting_key, bool on);

  SearchForm form_;
  SearchConditions conditions_;
  const Catalog* cat_ = nullptr;
  bool pushing_ = false;

  QCheckBox* chkFile_;
  QLineEdit* txtName1_;
  QLineEdit* txtName2_;
  QComboBox* cmbNameAndOr_;
  QCheckBox* chkStrKind_;
  QCheckBox* chkPortion_;
  QLabel* lblName_;
  QCheckBox* chkSize_;
  QPushButton* cmdSizeAll_;
  QPushButton* cmdSizeMin_;
  QPushButton* cmdSizeMax_;
  QSpinBox* txtSizeMin_;
  QSpinBox* txtSizeMax_;
  QLabel* lblSizeMin_;
  QLabel* lblSizeMax_;
  QCheckBox* chkDateTime_;
  QPushButton* cmdDateAll_;
  QDateEdit* dtpStartDate_;
  QTimeEdit* dtpStartTime_;
  QDateEdit* dtpEndDate_;
  QTimeEdit* dtpEndTime_;
  QLabel* lblDateTo_;
  std::vector<QPushButton*> cmdPast_;
  QCheckBox* chkComment_;
  QComboBox* cmbCommentAndOr_;
  QLabel* lblCommentBefore_;
  QLabel* lblCommentAfter_;
  QRadioButton* rdoCommentAll_;
  QRadioButton* rdoCommentPart_;
  QLineEdit* txtComment_;
  QCheckBox* chkCommentKind_;
  QCheckBox* chkMark_;
  QCheckBox* chkFolderOnly_;
  QCheckBox* chkFolder_;
  QPushButton* cmdSearch_;
  QPushButton* cmdCancel_;
  QTabBar* tabDivision_;
  QLabel* pnlCount_;
  QTreeView* lvMedia_;
  SearchMediaModel* media_;
  QPushButton* cmdAllOn_;
  QPushButton* cmdAllOff_;
  QLabel* stbStatus_;
};

}  // namespace fv
