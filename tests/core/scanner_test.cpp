/*
 * Tests Scanner::ReadMedium, which reads a directory tree into a ScanBuffer. Index 0 holds the
 * medium root, and entries follow breadth-first with parent and first-child links, sizes, cluster
 * totals and folder and file counts. The fixture points the platform's directory service at a
 * FaultyWalker, so a test can make folders unopenable, cut off, or known by name only. Read passes
 * fixed target values, so the media info and totals can be checked against worked numbers. Scanner
 * hooks such as readVersion, onStatus, onPump, stopRequested, capacity and listAhead are set
 * before Read and observed during it. Several tests run with listAhead both off and on to show
 * that the two modes fill the same buffer.
 */
#include "reading/scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <set>

#include "platform/dir_walk.h"
#include "platform/services.h"
#include "platform/timefmt.h"
#include "support/deep_tree.h"
#include "support/fake_walker.h"
#include "support/pe_image.h"
#include "support/test_env.h"

namespace fv {
namespace {

using test::Sj;

// The constructor installs walker as the platform's directory lister, so every Read in these tests
// goes through FaultyWalker's locked, broken and unstatted sets. scope holds the platform
// replacement and collects any messages shown to the user, which several tests expect to stay
// empty.
struct ScanFixture : ::testing::Test {
  test::PlatformScope scope;
  test::FaultyWalker walker;
  std::string root = test::MakeTempDir();
  Scanner scanner;
  ScanFixture() { Platform().dirs = &walker; }

  // Drive letter Q, the cluster size and a free space of 123 are passed through unchanged, so
  // MediaInfo can be compared with them. The result is ReadMedium's own: false for an empty or
  // unreadable root and for a stopped read.
  bool Read(int cluster = 4096, bool versions = false) {
    ScanTarget t;
    t.drive = "Q";
    t.root_path = root;
    t.kind = kKindOptical;
    t.cluster_size = cluster;
    t.free_space = 123.0;
    ScanChoices c;
    c.medium_name = Sj("ディスク");
    c.read_versions = versions;
    return scanner.ReadMedium(t, c);
  }
  const ScanBuffer& B() const { return scanner.Buffer(); }
  // Searches from index 1, so the medium root never matches, and returns the first record with
  // that stored name, or -1. Non-ASCII names must go through Sj first, because names are compared
  // in their stored form.
  int Find(const std::string& name) const {
    for (int i = 1; i < B().Count(); ++i)
      if (B().Name(i) == name) return i;
    return -1;
  }
  void Dir(const std::string& rel) { ASSERT_EQ(0, mkdir((root + "/" + rel).c_str(), 0755)); }
};

// A 1-byte file is rounded up to one 4096-byte cluster. The root's ClusterBytes is just that
// cluster, so the root adds no cluster of its own. Attributes 16 is the 0x10 folder bit, the drive
// letter comes back lowercased, and MinFolderTime stays 0 because no folder was read.
TEST_F(ScanFixture, OneByteFileFillsOneCluster) {
  test::WriteFile(root + "/a.txt", "x");
  ASSERT_TRUE(Read());
  ASSERT_EQ(2, B().Count());
  EXPECT_EQ(1.0, B()[0].Size);
  EXPECT_EQ(4096.0, B()[0].ClusterBytes);
  // The root's version text is the entry count: 1 in all, made of 0 folders plus 1 file.
  EXPECT_EQ("1(0+1)", B().Version(0));
  EXPECT_EQ(4096.0, B()[1].ClusterBytes);
  EXPECT_EQ(Sj("ディスク"), B().Name(0));
  EXPECT_EQ(16, B()[0].Attributes);
  EXPECT_EQ(kKindOptical, B()[0].Kind);
  EXPECT_EQ(-1, B()[0].Parent);
  EXPECT_EQ(1, B()[0].FirstChild);
  const TMediaInfomation& m = scanner.MediaInfo();
  EXPECT_EQ("q", m.Drive);
  EXPECT_EQ("CD/DVD", m.DriveTypeName);
  EXPECT_EQ("CD/DVD", m.Classification);  // default of the kind
  EXPECT_EQ(4096, m.ClusterSize);
  EXPECT_EQ(123.0, m.FreeSpace);
  EXPECT_EQ(1.0, m.MinFileSize);
  EXPECT_EQ(1.0, m.MaxFileSize);
  EXPECT_NE(0u, m.MinFileTime);
  EXPECT_EQ(0u, m.MinFolderTime);
}

TEST_F(ScanFixture, EmptyFolderTakesItsClusterTwiceInTheRoot) {
  Dir("empty");
  Dir("zeros");
  test::WriteFile(root + "/zeros/a", "");
  test::WriteFile(root + "/zeros/b", "");
  ASSERT_TRUE(Read());
  int empty = Find("empty"), zeros = Find("zeros");
  EXPECT_EQ(4096.0, B()[empty].ClusterBytes);
  EXPECT_EQ(-1, B()[empty].FirstChild);
  EXPECT_EQ(0.0, B()[empty].Size);  // not the directory's own st_size
  // Only empty files: the folder still holds one cluster; its files none.
  EXPECT_EQ(4096.0, B()[zeros].ClusterBytes);
  EXPECT_EQ(0.0, B()[Find("a")].ClusterBytes);
  // Each folder: its own cluster plus its ClusterBytes.
  EXPECT_EQ(4 * 4096.0, B()[0].ClusterBytes);
  EXPECT_EQ("4(2+2)", B().Version(0));
  EXPECT_EQ(2, B()[0].DirectFolders);
  EXPECT_EQ(0, B()[0].DirectFiles);
  EXPECT_EQ(2, B()[0].AllFolders);
  EXPECT_EQ(2, B()[0].AllFiles);
  // The two empty files pull MinFileSize down to 0.
  EXPECT_EQ(0.0, scanner.MediaInfo().MinFileSize);
}

// 5,000,000,000 bytes do not fit in 32 bits and are held exactly as a double. Rounding up to
// 4096-byte clusters gives 1,220,704 × 4096 = 5,000,003,584.
TEST_F(ScanFixture, SparseFileKeepsItsFullSize) {
  test::WriteFile(root + "/big.bin", "");
  ASSERT_EQ(0, truncate((root + "/big.bin").c_str(), 5'000'000'000LL));
  ASSERT_TRUE(Read());
  EXPECT_EQ(5'000'000'000.0, B()[1].Size);
  EXPECT_EQ(5'000'003'584.0, B()[1].ClusterBytes);
  EXPECT_EQ(5'000'000'000.0, B()[0].Size);
  EXPECT_EQ(5'000'000'000.0, scanner.MediaInfo().MaxFileSize);
}

TEST_F(ScanFixture, TreeTotalsOrderAndParentLinks) {
  // root: b/ (x.txt 10, c/ (y 5000)), a.txt 3, Z.txt 0
  Dir("b");
  Dir("b/c");
  test::WriteFile(root + "/b/x.txt", std::string(10, 'x'));
  test::WriteFile(root + "/b/c/y", std::string(5000, 'y'));
  test::WriteFile(root + "/a.txt", "abc");
  test::WriteFile(root + "/Z.txt", "");
  ASSERT_TRUE(Read());
  ASSERT_EQ(7, B().Count());
  // Breadth-first, each folder's children sorted together by name.
  std::vector<std::string> names;
  for (int i = 1; i < B().Count(); ++i) names.emplace_back(B().Name(i));
  // Z.txt sorts after b, so names are compared without regard to case. The root's children a.txt,
  // b and Z.txt sit at 1 to 3, b's children c and x.txt at 4 and 5, and c's child y at 6.
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b", "Z.txt", "c", "x.txt", "y"}), names);
  int b = Find("b"), c = Find("c");
  EXPECT_EQ(4, B()[b].FirstChild);
  EXPECT_EQ(b, B()[c].Parent);
  EXPECT_EQ(6, B()[c].FirstChild);
  EXPECT_EQ(5010.0, B()[b].Size);
  EXPECT_EQ(5013.0, B()[0].Size);
  // c: 8192 for y; b: c's own 4096 + c's 8192 + x 4096.
  EXPECT_EQ(8192.0, B()[c].ClusterBytes);
  EXPECT_EQ(16384.0, B()[b].ClusterBytes);
  // Root: a.txt 4096 + b's own cluster 4096 + b's 16384 + Z.txt 0 = 24576.
  EXPECT_EQ(4096 + 16384 + 4096.0, B()[0].ClusterBytes);
  EXPECT_EQ(1, B()[b].DirectFolders);
  EXPECT_EQ(1, B()[b].DirectFiles);
  EXPECT_EQ(1, B()[b].AllFolders);
  EXPECT_EQ(2, B()[b].AllFiles);
  EXPECT_EQ(2, B()[0].AllFolders);
  EXPECT_EQ(4, B()[0].AllFiles);
  EXPECT_EQ("6(2+4)", B().Version(0));
  EXPECT_EQ(0x10, B()[b].Attributes & 0x10);
  EXPECT_EQ(kKindFolder, B()[b].Kind);
  // ToTRecord builds the parent path from the given drive and the ancestors' names, joined by
  // backslashes.
  EXPECT_EQ(Sj("q:\\b"), B().ToTRecord(c, "q").ParentPath);
}

TEST_F(ScanFixture, JapaneseNamesAreCp932AndSymlinksAreNotFollowed) {
  Dir("フォルダ");
  test::WriteFile(root + "/フォルダ/ファイル.txt", "abc");
  // The link names its target folder by a relative name. Following it would list the folder's file
  // a second time.
  ASSERT_EQ(0, symlink("フォルダ", (root + "/link").c_str()));
  ASSERT_TRUE(Read());
  EXPECT_EQ(4, B().Count());  // the link is a file, its target not listed twice
  int f = Find(Sj("フォルダ"));
  ASSERT_GT(f, 0);
  EXPECT_EQ(Sj("ファイル.txt"), B().Name(B()[f].FirstChild));
  EXPECT_EQ(kKindFile, B()[Find("link")].Kind);
}

TEST_F(ScanFixture, UnreadableFolderBecomesEmptyFolder) {
  Dir("locked");
  test::WriteFile(root + "/locked/secret", "zzz");
  test::WriteFile(root + "/open.txt", "1");
  // locked cannot be opened. It is still stored as an empty folder holding one cluster, its file
  // never appears, and no message is shown.
  walker.locked.insert(root + "/locked");
  ASSERT_TRUE(Read());
  int l = Find("locked");
  EXPECT_EQ(-1, B()[l].FirstChild);
  EXPECT_EQ(4096.0, B()[l].ClusterBytes);
  EXPECT_EQ(-1, Find("secret"));
  EXPECT_EQ("2(1+1)", B().Version(0));
  EXPECT_TRUE(scope.messages.shown.empty());
}

TEST_F(ScanFixture, FoldersAndFilesThatCouldNotBeReadAreCounted) {
  // locked/ cannot be opened, cut/ breaks off after one entry, and part/
  // gives its file and its folder by name only.
  for (const char* d : {"locked", "cut", "part", "part/sub"}) Dir(d);
  test::WriteFile(root + "/locked/secret", "zzz");
  test::WriteFile(root + "/cut/a", "1");
  test::WriteFile(root + "/cut/b", "2");
  test::WriteFile(root + "/part/blind.bin", "12345");
  test::WriteFile(root + "/part/sub/seen", "1");
  test::WriteFile(root + "/plain.txt", "1");
  walker.locked.insert(root + "/locked");
  walker.broken.insert(root + "/cut");
  // blind.bin and sub come back from the listing by name, but their details cannot be read.
  walker.unstatted = {"blind.bin", "sub"};
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    scanner.listAhead = ahead;
    ASSERT_TRUE(Read());
    // A folder known by name only is counted when its listing fails too;
    // sub's listing works.
    EXPECT_EQ(2, scanner.Gaps().folders);
    // Only blind.bin counts as a file gap. Its record is still stored, with size and time 0.
    EXPECT_EQ(1, scanner.Gaps().files);
    int blind = Find("blind.bin");
    ASSERT_GT(blind, 0);
    EXPECT_EQ(0.0, B()[blind].Size);
    EXPECT_EQ(0u, B()[blind].Time);
    EXPECT_GT(Find("seen"), 0);
  }
  EXPECT_TRUE(scope.messages.shown.empty());  // telling is the add command's part

  // With every fault cleared the same tree reads with no gaps, so each read starts its gap counts
  // afresh.
  walker.locked.clear();
  walker.broken.clear();
  walker.unstatted.clear();
  ASSERT_TRUE(Read());
  EXPECT_FALSE(scanner.Gaps().Any());
}

TEST_F(ScanFixture, TreeDeeperThanAPathCanNameIsReadToTheBottom) {
  const std::string image = test::BuildPeImage();
  // 1000 nested folders named dddd put the bottom file's full path beyond PATH_MAX. The read must
  // still reach the file and read its version.
  const std::string deepest = test::MakeDeepTree(root, 1000, "dddd", image);
  ASSERT_GT(deepest.size(), static_cast<std::size_t>(PATH_MAX));
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    scanner.listAhead = ahead;
    ASSERT_TRUE(Read(4096, true));
    EXPECT_EQ(1002, B().Count());  // the root, 1000 folders and the file
    int bottom = Find("bottom.txt");
    ASSERT_GT(bottom, 0);
    EXPECT_EQ(static_cast<double>(image.size()), B()[bottom].Size);
    EXPECT_EQ("1.2.3.4", B().Version(bottom));
    int depth = 0;
    // Walking parents up to, but not including, index 0 counts one step per nested folder.
    for (int k = B()[bottom].Parent; k > 0; k = B()[k].Parent) ++depth;
    EXPECT_EQ(1000, depth);
    EXPECT_FALSE(scanner.Gaps().Any());
  }
  EXPECT_TRUE(test::RemoveTree(root + "/dddd"));
}

TEST_F(ScanFixture, EmptyOrUnreadableDriveReadsNothing) {
  // An empty root gives false and an empty buffer, not a lone root record. A locked root gives the
  // same even with a file inside it, and neither case shows a message.
  EXPECT_FALSE(Read());
  EXPECT_EQ(0, B().Count());
  walker.locked.insert(root);
  test::WriteFile(root + "/x", "1");
  EXPECT_FALSE(Read());
  EXPECT_EQ(0, B().Count());
  EXPECT_TRUE(scope.messages.shown.empty());
}

TEST_F(ScanFixture, VersionsAreReadPerFileWhenAsked) {
  test::WriteFile(root + "/app.exe", "MZ");
  test::WriteFile(root + "/plain.txt", "x");
  std::vector<std::string> asked;
  // The hook records each path it is asked for and returns a version only for .exe names. Paths
  // are the real root joined with slashes, in stored order.
  scanner.readVersion = [&](const std::string& path) {
    asked.push_back(path);
    return path.ends_with(".exe") ? std::string("1.2.3.4") : std::string();
  };
  std::vector<std::string> status;
  scanner.onStatus = [&](int panel, std::string_view t) { status.push_back(std::to_string(panel) + std::string(t)); };
  ASSERT_TRUE(Read(4096, true));
  EXPECT_EQ("1.2.3.4", B().Version(Find("app.exe")));
  EXPECT_EQ("", B().Version(Find("plain.txt")));
  EXPECT_EQ((std::vector<std::string>{root + "/app.exe", root + "/plain.txt"}), asked);
  // Every file reports itself while versions are read.
  EXPECT_NE(std::find(status.begin(), status.end(), "1" + Sj("Q:\\plain.txt")), status.end());
  // Panel 0 carries the reading text followed by a running count.
  EXPECT_NE(std::find(status.begin(), status.end(), "0" + Sj("メディア情報読込中...") + "1"), status.end());
  asked.clear();
  // With read_versions off the hook is never called, and no version carries over from the previous
  // read.
  ASSERT_TRUE(Read(4096, false));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ("", B().Version(Find("app.exe")));
}

TEST_F(ScanFixture, PeVersionsFromThePlatformReader) {
  test::WriteFile(root + "/app.exe", test::BuildPeImage());
  test::PeImageLayout no_version;
  no_version.with_resources = false;
  test::WriteFile(root + "/bare.dll", test::BuildPeImage(no_version));
  test::WriteFile(root + "/text.exe", "not a PE image");
  ASSERT_TRUE(Read(4096, true));
  EXPECT_EQ("1.2.3.4", B().Version(Find("app.exe")));
  EXPECT_EQ("", B().Version(Find("bare.dll")));
  EXPECT_EQ("", B().Version(Find("text.exe")));
}

TEST_F(ScanFixture, ProgressEvery100Records) {
  for (int i = 0; i < 250; ++i) test::WriteFile(root + "/f" + std::to_string(i), "");
  std::vector<std::string> main_panel;
  int pumps = 0;
  scanner.onStatus = [&](int panel, std::string_view t) {
    if (panel == kStatusPanelMain) main_panel.emplace_back(t);
  };
  scanner.onPump = [&] { ++pumps; };
  ASSERT_TRUE(Read());
  std::string r = Sj("メディア情報読込中...");
  // 250 records give progress texts at 0, 100 and 200, then the bare text once, then an empty text
  // that clears the panel.
  EXPECT_EQ((std::vector<std::string>{r + "0", r + "100", r + "200", r, ""}), main_panel);
  EXPECT_GE(pumps, 5);
}

// With listAhead off the folder is listed on this thread, so the window must still be pumped while
// the 10,000 entries are listed and sorted, before any of them is stored.
TEST_F(ScanFixture, BigFolderIsListedAndSortedWithTheWindowAnswering) {
  for (int i = 0; i < 10000; ++i) test::WriteFile(root + "/f" + std::to_string(i), "");
  scanner.listAhead = false;
  int early_pumps = 0;  // before the folder's first entry is stored
  // A pump counts as early only while the buffer holds at most the root. 10,000 / 2,048 gives 4
  // full steps for listing and 4 for sorting, so at least 8 early pumps.
  scanner.onPump = [&] { early_pumps += B().Count() <= 1 ? 1 : 0; };
  ASSERT_TRUE(Read());
  EXPECT_EQ(10001, B().Count());
  // Listing and sorting 10,000 entries each answer every 2,048 entries.
  EXPECT_GE(early_pumps, 8);
}

TEST_F(ScanFixture, StopRequestEndsTheReadWithNothingKept) {
  for (int d = 0; d < 5; ++d) {
    Dir("d" + std::to_string(d));
    for (int i = 0; i < 120; ++i) test::WriteFile(root + "/d" + std::to_string(d) + "/f" + std::to_string(i), "");
  }
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    scanner.listAhead = ahead;
    int pumps = 0;
    scanner.onPump = [&] { ++pumps; };
    // Stop is requested once three pumps have happened. pumps staying at exactly 3 shows that no
    // pump follows the request.
    scanner.stopRequested = [&] { return pumps >= 3; };  // in the middle of the walk
    EXPECT_FALSE(Read());
    EXPECT_TRUE(scanner.Stopped());
    EXPECT_EQ(0, B().Count());
    EXPECT_EQ(3, pumps);
    // The next read starts afresh.
    scanner.stopRequested = nullptr;
    // Clearing the hook lets the next read run to the end, and Stopped is reset.
    ASSERT_TRUE(Read());
    EXPECT_FALSE(scanner.Stopped());
    // 606 = the root, 5 folders and 600 files.
    EXPECT_EQ(606, B().Count());
  }
}

TEST_F(ScanFixture, CapacityCutsTheMediumAndSaysSo) {
  Dir("a");
  Dir("b");
  for (int i = 0; i < 5; ++i) test::WriteFile(root + "/a/f" + std::to_string(i), "1");
  test::WriteFile(root + "/b/g", "1");
  scanner.capacity = 5;  // root, a, b, and 2 of a's files
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead);
    scope.messages.shown.clear();
    scanner.listAhead = ahead;
    ASSERT_TRUE(Read());
  ASSERT_EQ(5, B().Count());
  EXPECT_EQ(3, B()[Find("a")].FirstChild);
  EXPECT_EQ(-1, B()[Find("b")].FirstChild);  // nothing of b was stored
  // No FirstChild may point past the stored records.
  for (int i = 0; i < B().Count(); ++i) EXPECT_LT(B()[i].FirstChild, B().Count());
  // The skipped entries are a's f2 to f4 and b's g.
  EXPECT_EQ(4, scanner.SkippedEntries());
  // The counts cover stored records only: folders a and b, files f0 and f1.
  EXPECT_EQ("4(2+2)", B().Version(0));
  ASSERT_EQ(1u, scope.messages.shown.size());
  // Each read shows exactly one warning, and it names the capacity of 5.
  EXPECT_NE(std::string::npos, scope.messages.TextsUtf8().find("(5件)"));
    EXPECT_EQ(MsgIcon::Warning, scope.messages.shown[0].icon);
  }
}

TEST_F(ScanFixture, SameTreeReadsTheSameEntries) {
  Dir("d1");
  Dir("d1/d2");
  for (int i = 0; i < 30; ++i) {
    test::WriteFile(root + "/d1/名前" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
    test::WriteFile(root + "/d1/d2/File" + std::to_string(i), "abc");
  }
  auto block = [&] {
    std::string bytes;
    for (int i = 1; i < B().Count(); ++i) {  // the root carries the time of the read
      EntryRecord e;
      B().ToEntryRecord(i, e);
      // Records are compared as the raw bytes of EntryRecord, so every field must come out the
      // same on each read.
      bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    return bytes;
  };
  scanner.listAhead = true;
  ASSERT_TRUE(Read());
  std::string first = block();
  EntryRecord root1;
  B().ToEntryRecord(0, root1);
  ASSERT_TRUE(Read());
  EXPECT_EQ(first, block());
  scanner.listAhead = false;  // listing on this thread gives the same records
  ASSERT_TRUE(Read());
  EXPECT_EQ(first, block());
  EntryRecord root2;
  B().ToEntryRecord(0, root2);
  // Only the root's Time differs between reads, so it is zeroed before the byte comparison.
  root1.Time = root2.Time = 0;
  EXPECT_EQ(0, std::memcmp(&root1, &root2, sizeof root1));
}

// SumSizes and CountFolders on hand-built buffers.
TEST(ScanTotalsTest, ZeroClusterSizeDoesNotDivide) {
  ScanBuffer b;
  ScanRecord r;
  r.Kind = kKindFixed;
  b.Append(r, "root", "", "");
  r.Parent = 0;
  r.Kind = kKindFile;
  r.Size = 1000;
  b.Append(r, "f", "", "");
  // With cluster size 0, SumSizes keeps each file's Size as its ClusterBytes and adds no folder
  // cluster, so the file and the root both read 1000.
  SumSizes(b, 0);
  EXPECT_EQ(1000.0, b[1].ClusterBytes);
  EXPECT_EQ(1000.0, b[0].ClusterBytes);
}

TEST(ScanTotalsTest, FolderCountsSaturate) {
  ScanBuffer b;
  ScanRecord r;
  r.Kind = kKindFixed;
  b.Append(r, "root", "", "");
  r.Parent = 0;
  r.Kind = kKindFolder;
  // 40,000 folders directly under the root.
  for (int i = 0; i < 40000; ++i) b.Append(r, "d", "d", "");
  CountFolders(b);
  // Both counts stop at 32767, the largest 16-bit signed value.
  EXPECT_EQ(32767, b[0].DirectFolders);
  EXPECT_EQ(32767, b[0].AllFolders);
  EXPECT_EQ(0, b[0].AllFiles);
}

TEST(ScanTotalsTest, CountText) {
  // CountText prints the sum first, 56 + 1178 = 1234, then the folder and file parts in brackets.
  EXPECT_EQ("1234(56+1178)", CountText(56, 1178));
  EXPECT_EQ("0(0+0)", CountText(0, 0));
}

}  // namespace
}  // namespace fv
