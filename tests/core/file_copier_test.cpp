// Copying files and folders into a folder: names, contents, times, the
// question before replacing, cancelling and failures.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "support/test_env.h"
#include "ui/logic/file_copier.h"

namespace fv {
namespace {

// Lists the entry names of a folder, leaving out "." and "..". A folder that cannot be opened
// gives an empty set.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
    ::closedir(d);
  }
  return out;
}

// Uses lstat, so a symlink's own time is read rather than its target's. If the path is missing,
// the zeroed stat gives 0.
struct timespec Mtime(const std::string& path) {
  struct stat st{};
  ::lstat(path.c_str(), &st);
  return st.st_mtim;
}

// Sets the access time to whole seconds and the modification time to when plus 123456789 ns,
// without following symlinks. The nanosecond part lets the tests check that sub-second times
// survive the copy.
void SetMtime(const std::string& path, std::time_t when) {
  struct timespec t[2] = {{when, 0}, {when, 123456789}};
  ::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

// Each test gets its own fresh source and destination folders.
struct FileCopierTest : ::testing::Test {
  std::string from = test::MakeTempDir();
  std::string to = test::MakeTempDir();
};

TEST_F(FileCopierTest, FilesKeepTheirNamesContentsAndTimes) {
  test::WriteFile(from + "/one.txt", "first");
  test::WriteFile(from + "/二.txt", "second");
  SetMtime(from + "/one.txt", 1000000000);
  FileCopier c({{from + "/one.txt", "one.txt"}, {from + "/二.txt", "二.txt"}}, to);
  c.RunAll();
  EXPECT_TRUE(c.Finished());
  EXPECT_TRUE(c.Failures().empty());
  EXPECT_EQ((std::set<std::string>{"one.txt", "二.txt"}), Names(to));
  EXPECT_EQ("first", test::ReadFile(to + "/one.txt"));
  EXPECT_EQ("second", test::ReadFile(to + "/二.txt"));
  // Both the seconds and the 123456789 ns set earlier must be carried over to the copy.
  EXPECT_EQ(1000000000, Mtime(to + "/one.txt").tv_sec);
  EXPECT_EQ(123456789, Mtime(to + "/one.txt").tv_nsec);
  EXPECT_EQ(2, c.FilesCopied());
  // 11 bytes is "first" (5) plus "second" (6).
  EXPECT_EQ(11, c.BytesDone());
  EXPECT_EQ(c.BytesTotal(), c.BytesDone());

  // One file under another name.
  FileCopier renamed({{from + "/one.txt", "renamed.txt"}}, to);
  renamed.RunAll();
  EXPECT_EQ("first", test::ReadFile(to + "/renamed.txt"));
}

// Only "a" already exists, so only it triggers the question. Abort stops the copy before "b" and
// leaves the old "a" untouched.
TEST_F(FileCopierTest, AFileInTheWayIsReplacedSkippedOrStopsTheCopy) {
  test::WriteFile(from + "/a", "new a");
  test::WriteFile(from + "/b", "new b");
  const struct {
    OverwriteAnswer answer;
    std::string a, b;  // afterwards
  } cases[] = {{OverwriteAnswer::Overwrite, "new a", "new b"},
               {OverwriteAnswer::Skip, "old a", "new b"},
               {OverwriteAnswer::Abort, "old a", ""}};
  for (const auto& k : cases) {
    const std::string dest = test::MakeTempDir();
    test::WriteFile(dest + "/a", "old a");
    std::vector<std::string> asked;
    FileCopier c({{from + "/a", "a"}, {from + "/b", "b"}}, dest);
    c.askOverwrite = [&](const std::string& p) {
      asked.push_back(p);
      return k.answer;
    };
    c.RunAll();
    EXPECT_EQ(std::vector<std::string>{dest + "/a"}, asked);
    EXPECT_EQ(k.a, test::ReadFile(dest + "/a"));
    EXPECT_EQ(k.b, test::ReadFile(dest + "/b"));
    EXPECT_EQ(k.answer == OverwriteAnswer::Abort, c.Aborted());
    const std::set<std::string> left = k.b.empty() ? std::set<std::string>{"a"} : std::set<std::string>{"a", "b"};
    // None of the three answers leaves a stray temporary file in the destination.
    EXPECT_EQ(left, Names(dest));
  }
}

TEST_F(FileCopierTest, CancelledCopyLeavesNoPartialFile) {
  // 8 MiB is too much for one 1 ms step, so the loop stops with the copy only partly done.
  test::WriteFile(from + "/big", std::string(8 << 20, 'x'));
  FileCopier c({{from + "/big", "big"}}, to);
  // The loop steps until the first bytes are written, stopping early if Step reports that the copy
  // is over.
  while (c.BytesDone() == 0 && c.Step(std::chrono::milliseconds(1))) {
  }
  ASSERT_GT(c.BytesDone(), 0);
  ASSERT_LT(c.BytesDone(), c.BytesTotal());
  EXPECT_FALSE(Names(to).empty());  // the temporary file being written
  c.Cancel();
  EXPECT_TRUE(c.Cancelled());
  EXPECT_TRUE(c.Finished());
  // Cancel removes the temporary file that was being written, leaving the destination empty.
  EXPECT_TRUE(Names(to).empty());
}

TEST_F(FileCopierTest, FoldersAreCopiedWithEverythingBelowAndTheirTimes) {
  std::string err;
  Platform().files->CreateDirs(from + "/top/inner/deep", err);
  test::WriteFile(from + "/top/f1", "1");
  test::WriteFile(from + "/top/inner/f2", "22");
  test::WriteFile(from + "/top/inner/deep/f3", "333");
  // The relative link "f2" must be copied as a link, not as the file it points to. It counts as
  // one of the four files copied, together with f1, f2 and f3.
  ASSERT_EQ(0, ::symlink("f2", (from + "/top/inner/link").c_str()));
  ::chmod((from + "/top/inner/f2").c_str(), 0640);
  SetMtime(from + "/top/inner/f2", 1100000000);
  SetMtime(from + "/top/inner/link", 1150000000);
  SetMtime(from + "/top/inner/deep", 1200000000);
  SetMtime(from + "/top/inner", 1300000000);
  // Folder times are set after their contents are written. The copied folders must still carry
  // these times, even though writing into them changes their times.
  SetMtime(from + "/top", 1400000000);

  FileCopier c({{from + "/top", "top"}}, to);
  c.RunAll();
  EXPECT_TRUE(c.Failures().empty());
  EXPECT_EQ(4, c.FilesCopied());
  EXPECT_EQ("1", test::ReadFile(to + "/top/f1"));
  EXPECT_EQ("22", test::ReadFile(to + "/top/inner/f2"));
  EXPECT_EQ("333", test::ReadFile(to + "/top/inner/deep/f3"));
  char target[16] = {};
  ASSERT_EQ(2, ::readlink((to + "/top/inner/link").c_str(), target, sizeof target));
  EXPECT_STREQ("f2", target);
  for (const auto& [path, when] : std::vector<std::pair<std::string, long>>{{"/top/inner/f2", 1100000000},
                                                                          {"/top/inner/link", 1150000000},
                                                                          {"/top/inner/deep", 1200000000},
                                                                          {"/top/inner", 1300000000},
                                                                          {"/top", 1400000000}})
    EXPECT_EQ(when, Mtime(to + path).tv_sec) << path;
  struct stat st{};
  ::stat((to + "/top/inner/f2").c_str(), &st);
  // Permission bits are checked on the copy as well.
  EXPECT_EQ(0640u, st.st_mode & 07777);

  // Into an existing folder of the same name: merged, files asked about.
  test::WriteFile(from + "/top/f4", "4");
  int asked = 0;
  FileCopier again({{from + "/top", "top"}}, to);
  again.askOverwrite = [&](const std::string&) {
    ++asked;
    return OverwriteAnswer::Skip;
  };
  again.RunAll();
  // f1, f2, link and f3 already exist, so each is asked about and skipped. The new f4 is copied
  // without a question.
  EXPECT_EQ(4, asked);
  EXPECT_EQ("4", test::ReadFile(to + "/top/f4"));
}

TEST_F(FileCopierTest, FailuresAreReportedWithTheSystemsText) {
  test::WriteFile(from + "/ok", "fine");
  std::string err;
  Platform().files->CreateDirs(to + "/taken", err);  // a folder where a file should go
  test::WriteFile(from + "/taken", "x");
  // c copies the source folder into its own subfolder "inside". It is run only after d.
  FileCopier c({{from + "/missing", "missing"}, {from + "/taken", "taken"}, {from, "self"}, {from + "/ok", "ok"}},
               from + "/inside");
  Platform().files->CreateDirs(from + "/inside", err);
  // Failures are listed in input order. A missing source is reported by its source path, and a
  // folder in the way is reported by its destination path.
  FileCopier d({{from + "/missing", "missing"}, {from + "/taken", "taken"}, {from + "/ok", "ok"}}, to);
  d.RunAll();
  ASSERT_EQ(2u, d.Failures().size());
  EXPECT_EQ(from + "/missing", d.Failures()[0].path);
  EXPECT_EQ("No such file or directory", d.Failures()[0].error);
  EXPECT_EQ(to + "/taken", d.Failures()[1].path);
  EXPECT_EQ("Is a directory", d.Failures()[1].error);
  // Files after a failure are still copied.
  EXPECT_EQ("fine", test::ReadFile(to + "/ok"));

  // A folder into itself is refused before anything is made.
  c.RunAll();
  bool refused = false;
  // The folder-into-itself failure is reported under the source folder's path, and no "self" entry
  // is made. The plain file "ok" in the same list is still copied.
  for (const auto& f : c.Failures()) refused = refused || f.path == from;
  EXPECT_TRUE(refused);
  EXPECT_FALSE(Names(from + "/inside").count("self"));
  EXPECT_EQ("fine", test::ReadFile(from + "/inside/ok"));
}

}  // namespace
}  // namespace fv
