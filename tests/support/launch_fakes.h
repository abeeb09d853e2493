#pragma once
// A drive table and a desktop shell for the launch and copy tests: drives
// are folders with a volume label and serial the test sets, binding a
// folder takes the next free letter, and the shell records what it was
// asked to open or show.

#include <map>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/shell.h"

namespace fv::test {

class FakeDriveTable : public DriveTable {
 public:
  struct Drive {
    DriveType type = DriveType::Fixed;
    std::string root;
    bool mounted = true;  // false: no readable volume
    std::string label;    // cp932
    std::string serial;
  };
  std::map<char, Drive> drives;  // upper-case letters
  std::vector<std::string> bound;  // folders LetterForFolder was asked for

  std::vector<DriveEntry> List() override {
    std::vector<DriveEntry> out;
    for (const auto& [l, d] : drives) out.push_back(Entry(l, d));
    return out;
  }
  std::optional<DriveEntry> Find(char letter) override {
    auto it = drives.find(Up(letter));
    if (it == drives.end()) return std::nullopt;
    return Entry(it->first, it->second);
  }
  bool Volume(char letter, DriveVolume& out) override {
    auto it = drives.find(Up(letter));
    if (it == drives.end() || !it->second.mounted) return false;
    out = {it->second.label, it->second.serial, 255};
    return true;
  }
  std::int32_t ClusterSize(char letter) override {
    auto it = drives.find(Up(letter));
    return it != drives.end() && it->second.mounted ? 4096 : 0;
  }
  double FreeSpace(char) override { return 1e9; }
  bool Eject(char, std::string&) override { return true; }
  DriveEdit Bind(char, const std::string&, std::string&) override { return DriveEdit::Refused; }
  DriveEdit Unbind(char, std::string&) override { return DriveEdit::Refused; }
  char LetterForFolder(const std::string& folder, std::string& err) override {
    bound.push_back(folder);
    for (char l = 'D'; l <= 'Z'; ++l) {
      if (drives.count(l)) continue;
      drives[l] = Drive{DriveType::Fixed, folder, true, "", "0000"};
      return l;
    }
    err = "no free drive letter";
    return 0;
  }

 private:
  static char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
  static DriveEntry Entry(char l, const Drive& d) {
    DriveEntry e;
    e.letter = l;
    e.type = d.type;
    e.root = d.root;
    return e;
  }
};

class RecordingShell : public Shell {
 public:
  std::vector<std::string> opened, shown;  // native paths
  bool fail = false;
  bool OpenFile(const std::string& p, std::string& err) override { return Record(opened, p, err); }
  bool ShowInFileManager(const std::string& p, std::string& err) override { return Record(shown, p, err); }

 private:
  bool Record(std::vector<std::string>& to, const std::string& p, std::string& err) {
    to.push_back(p);
    if (fail) err = "No such file or directory";
    return !fail;
  }
};

}  // namespace fv::test

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "support/test_env.h"

namespace fv::test {

// A catalog holding one medium "DISC" read from drive Q, whose folder holds
// a.txt, b.txt and sub/c.txt; drive Q holds it now.
struct LaunchFixture : ::testing::Test {
  PlatformScope scope;
  FakeDriveTable drives;
  RecordingShell shell;
  std::string dir = MakeTempDir();
  std::string disc = MakeTempDir();
  Catalog cat;
  // Entries: 0 the root, 1 a.txt, 2 b.txt, 3 sub, 4 sub/c.txt.
  std::vector<std::string> names{"DISC", "a.txt", "b.txt", "sub", "c.txt"};

  LaunchFixture() {
    Platform().drives = &drives;
    Platform().shell = &shell;
    drives.drives['Q'] = {DriveType::CdRom, disc, true, "DISC", "ABCD"};
    WriteFile(disc + "/a.txt", "alpha");
    WriteFile(disc + "/b.txt", "beta");
    std::string err;
    Platform().files->CreateDirs(disc + "/sub", err);
    WriteFile(disc + "/sub/c.txt", "gamma");
    EXPECT_TRUE(cat.CreateCatalog(dir + "/Default.fvd"));
    TMediaInfomation info;
    info.Drive = "q";
    info.DriveTypeName = "CD/DVD";
    info.VolumeName = "DISC";
    info.SerialNo = "ABCD";
    const int parent[] = {-1, 0, 0, 0, 3};
    const int first[] = {1, -1, -1, 4, -1};
    EXPECT_TRUE(cat.StoreScannedMedium(
        5,
        [&](int i, ScannedEntry& e) {
          e.Parent = parent[i];
          e.FirstChild = first[i];
          e.Kind = static_cast<std::int16_t>(i == 0 ? kKindOptical : i == 3 ? kKindFolder : kKindFile);
          e.Name = names[static_cast<std::size_t>(i)];
          e.Size = 5;
        },
        info));
  }

  static EntryId Id(int e) { return MakeEntryId(0, e); }
  TRecord Row(int e) const {
    TRecord r;
    r.Id = Id(e);
    r.Kind = static_cast<std::int16_t>(e == 3 ? kKindFolder : kKindFile);
    r.Name = names[static_cast<std::size_t>(e)];
    return r;
  }
  // The drive stored for the medium in the catalog file.
  std::string StoredDrive() {
    Catalog again;
    EXPECT_TRUE(again.LoadCatalog(dir + "/Default.fvd"));
    return again.Medium(0).Drive.str();
  }
};

}  // namespace fv::test
