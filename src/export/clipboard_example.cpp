// The example of the clipboard settings window: the export that the copy
// tool button would make with the choices on screen, over a small fixed
// medium, so that the user sees columns, separators, case and tree form
// before storing them.

#include <cstdint>
#include <vector>

#include "browse/hierarchy.h"
#include "export/clipboard_settings_form.h"
#include "export/listing.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"

namespace fv {

namespace {

// The medium "Sample": Docs (Readme.txt, Photos (IMG_0001.JPG, IMG_0002.JPG),
// Memo.txt), stored breadth-first as a read stores it.
class ExampleMedium : public ExportCatalog {
 public:
  ExampleMedium() {
    Add("Sample", -1, 0x10, kKindFixed, 0);            // 0
    Add("Docs", 0, 0x10, kKindFolder, 0);              // 1
    Add("Readme.txt", 1, 0x21, kKindFile, 1234);       // 2
    Add("Photos", 1, 0x10, kKindFolder, 0);            // 3
    Add("Memo.txt", 1, 0x20, kKindFile, 56);           // 4
    Add("IMG_0001.JPG", 3, 0x20, kKindFile, 204800);   // 5
    Add("IMG_0002.JPG", 3, 0x20, kKindFile, 198656);   // 6
    entries_[0].FirstChild = 1;
    entries_[1].FirstChild = 2;
    entries_[3].FirstChild = 5;
    entries_[1].DirectFolders = 1;
    entries_[1].DirectFiles = 2;
    entries_[1].AllFolders = 1;
    entries_[1].AllFiles = 4;
    entries_[3].DirectFiles = entries_[3].AllFiles = 2;
  }
  bool LoadMedium(int m) override { return m == 0; }
  int EntryCount() const override { return static_cast<int>(entries_.size()); }
  const EntryRecord& Entry(int e) const override { return entries_[static_cast<std::size_t>(e)]; }
  std::string FullName(int e) const override { return names_[static_cast<std::size_t>(e)]; }
  std::string MediumName(int) const override { return names_[0]; }
  std::string CommentText(int k) const override { return k == 0 ? text::Utf8ToCp932("メモ") : std::string(); }

  TRecord Row(int e) const {
    TRecord t;
    FillRow(t, MakeEntryId(0, e), Entry(e), names_[static_cast<std::size_t>(e)]);
    return t;
  }

 private:
  void Add(const char* name, int parent, std::int16_t attributes, std::int16_t kind, double size) {
    EntryRecord e{};
    e.Parent = parent;
    e.FirstChild = -1;
    e.CommentIndex = entries_.size() == 2 ? 0 : -1;
    e.Kind = kind;
    e.Attributes = attributes;
    e.Time = PackDosTime({2024, 1, 31, 23, 59, 30});
    e.Size = size;
    e.ClusterBytes = size > 0 ? static_cast<double>((static_cast<std::int64_t>(size) + 4095) / 4096 * 4096) : 0;
    e.Name.assign(name);
    entries_.push_back(e);
    names_.emplace_back(name);
  }
  std::vector<EntryRecord> entries_;
  std::vector<std::string> names_;
};

}  // namespace

ExportSettings ClipboardSettingsForm::Settings() const {
  ExportSettings s;
  s.name_mode = name_mode;
  s.path_sep = PathSeparator(path_mark);
  s.item_sep = item_sep == 1 ? "\t" : ",";
  s.columns = columns;
  s.tree = tree;
  s.tree_numbers = tree_no;
  s.offset_numbers = offset_no;
  s.folder_mark = folder_mark;
  s.folders_only = folder_only;
  s.file_write = file_write;
  s.time_picture = ReadSettingString(SettingKey::REG_FormatUpdateDateTime);
  return s;
}

std::string ClipboardSettingsForm::Example() const {
  ExampleMedium medium;
  const ExportForm form = DefaultExportForm(DefaultFormValue(default_form));
  std::vector<TRecord> rows;
  FileListRequest req;
  req.form = form.form;
  req.simple = form.simple;
  if (form.form <= 1) {
    // The two pictures chosen in Docs\Photos.
    req.level = NodeLevel::Folder;
    req.node = MakeEntryId(0, 3);
    rows = {medium.Row(5), medium.Row(6)};
  } else {
    // Docs chosen at the top of the medium.
    req.level = NodeLevel::Medium;
    req.node = MakeEntryId(0, 0);
    rows = {medium.Row(1)};
  }
  for (const TRecord& r : rows) req.rows.push_back(&r);
  return BuildFileListText(medium, Settings(), req);
}

}  // namespace fv
