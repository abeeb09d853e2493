/*
 * Gives each test run a private home folder, created once and set in the environment before static
 * initialisers and tests run, along with temporary folders, file and shell helpers, scripted
 * message boxes and dialogs, and fault-injecting files. The scripted classes record every request
 * and answer from queues taken from the front, falling back to a default or a cancel when empty.
 * FaultyFileSystem checks its rules and stop counter before passing each call to the real layer,
 * and wraps every file it opens so reads and writes meet the same rules. PlatformScope installs
 * the fakes into Platform() for its lifetime.
 */
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/wallpaper.h"
#include "platform/text.h"

namespace fv::test {

namespace {

// Every test run gets its own home: settings, data and runtime folders all
// point inside it, so no test touches the real user's files.
class PrivateHome : public ::testing::Environment {
 public:
  void SetUp() override { Root(); }
  // The whole tree, including every MakeTempDir folder, is removed through the shell after the
  // last test.
  void TearDown() override {
    if (!root_.empty()) RunCommand("rm -rf '" + root_ + "'");
  }
  static const std::string& Root() {
    // mkdtemp fills in the XXXXXX with a unique suffix, and without a folder nothing can run, so
    // the process aborts; the offscreen platform needs no display and TZ with tzset fixes local
    // time.
    if (root_.empty()) {
      char tmpl[] = "/tmp/ferrovan-test-XXXXXX";
      char* d = mkdtemp(tmpl);
      if (!d) std::abort();
      root_ = d;
      for (const char* sub : {"/home", "/config", "/data", "/runtime", "/tmp"}) {
        std::string p = root_ + sub;
        mkdir(p.c_str(), 0700);
      }
      setenv("HOME", (root_ + "/home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
      setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      setenv("TZ", "Asia/Tokyo", 1);
      tzset();
    }
    return root_;
  }
  static std::string root_;
};
std::string PrivateHome::root_;

// gtest takes ownership of the environment and calls its SetUp and TearDown once around all tests.
[[maybe_unused]] ::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);
// Set the folders before any static initialiser of a test reads them.
[[maybe_unused]] const bool kHomeReady = (PrivateHome::Root(), true);

}  // namespace

std::string Sj(const std::string& utf8) { return text::Utf8ToCp932(utf8); }

// Names count up from t1 within a run, and any leftover folder of that name is removed first.
std::string MakeTempDir() {
  static int n = 0;
  std::string p = PrivateHome::Root() + "/tmp/t" + std::to_string(++n);
  RunCommand("rm -rf '" + p + "'");
  mkdir(p.c_str(), 0755);
  return p;
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Output is always read to the end, even when out is null, so the command never blocks on a full
// pipe; a failed popen or an abnormal end returns -1.
int RunCommand(const std::string& cmd, std::string* out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string data;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) data.append(buf, n);
  int st = pclose(p);
  if (out) *out = data;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// ---- scripted message boxes ----------------------------------------------

MsgResult ScriptedMessages::Show(const std::string& text, const std::string& caption, MsgIcon icon,
                                 MsgButtons buttons) {
  // Every call is recorded, whether the answer comes from the queue or from the default below.
  shown.push_back({text, caption, icon, buttons});
  if (!answers.empty()) {
    MsgResult r = answers.front();
    answers.erase(answers.begin());
    return r;
  }
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
  }
  return MsgResult::Ok;
}

std::string ScriptedMessages::TextsUtf8() const {
  std::string all;
  for (const auto& s : shown) all += text::Cp932ToUtf8(s.text) + "\n";
  return all;
}

std::optional<std::string> ScriptedDialogs::Next(const FileDialogRequest& req) {
  // The three file dialogs share this queue, so answers are used in call order whatever the kind;
  // a nullopt entry cancels that one call.
  requests.push_back(req);
  if (answers.empty()) return std::nullopt;
  auto a = answers.front();
  answers.erase(answers.begin());
  return a;
}
std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogRequest& r) { return Next(r); }
std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& r) { return Next(r); }
std::optional<std::string> ScriptedDialogs::ChooseFolder(const FileDialogRequest& r) { return Next(r); }
std::optional<std::string> ScriptedDialogs::AskText(const std::string& title, const std::string& prompt,
                                                    const std::string& proposal) {
  text_requests.push_back({title, prompt, proposal});
  if (texts.empty()) return std::nullopt;
  auto t = texts.front();
  texts.erase(texts.begin());
  return t;
}
// Colours use their own queue, apart from the file answers.
std::optional<std::uint32_t> ScriptedDialogs::ChooseColor(std::uint32_t initial_bgr, const std::string& title_cp932) {
  color_requests.push_back({initial_bgr, title_cp932});
  if (colors.empty()) return std::nullopt;
  auto c = colors.front();
  colors.erase(colors.begin());
  return c;
}

// ---- fault-injecting files ---------------------------------------------------

int FaultyFileSystem::calls(Op op) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = counts_.find(static_cast<int>(op));
  return it == counts_.end() ? 0 : it->second;
}

bool FaultyFileSystem::ShouldFail(Op op, const std::string& path, const Fault** fault) {
  std::lock_guard<std::mutex> hold(lock_);
  ++counts_[static_cast<int>(op)];
  // Rules are tried in order and the first that fires wins; a rule still skipping lets the call go
  // on to later rules. Example: {Write, "fvd", skip 1, times 2} passes the first matching write,
  // fails the next two, then never fires; times -1 fails for good.
  for (Fault& f : faults) {
    if (f.op != op) continue;
    if (!f.path_contains.empty() && path.find(f.path_contains) == std::string::npos) continue;
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.times == 0) continue;
    if (f.times > 0) --f.times;
    *fault = &f;
    return true;
  }
  return false;
}

void FaultyFileSystem::Change(Op op, const std::string& path, bool* half) {
  std::lock_guard<std::mutex> hold(lock_);
  // The old count is compared, so changes are numbered from 0 and only the stop_at-th stops; -1 is
  // never reached since the count starts at 0 and only grows.
  if (changes++ != stop_at) return;
  static const char* const kNames[] = {"open", "read", "write", "truncate", "sync",
                                       "rename", "remove", "mkdir", "folder sync"};
  stopped_at = std::string(kNames[static_cast<int>(op)]) + " " + BaseName(path);
  // A torn write is left to the caller, which writes half its bytes and throws; every other stop
  // throws here before the real change is made.
  if (half && tear) {
    *half = true;
    return;
  }
  throw ProcessStopped{};
}

namespace {

class FaultyFile : public File {
 public:
  FaultyFile(FaultyFileSystem* fs, std::unique_ptr<File> inner, std::string path)
      : fs_(fs), inner_(std::move(inner)), path_(std::move(path)) {}
  using Op = FaultyFileSystem::Op;

  bool ReadAt(std::int64_t offset, void* buf, std::size_t n, std::size_t& got) override {
    const FaultyFileSystem::Fault* f;
    // A failed read reports no bytes read; reads are never counted as changes to the disk.
    if (fs_->ShouldFail(Op::Read, path_, &f)) {
      got = 0;
      SetError(f->error);
      return false;
    }
    return inner_->ReadAt(offset, buf, n, got);
  }
  bool WriteAt(std::int64_t offset, const void* buf, std::size_t n) override {
    const FaultyFileSystem::Fault* f;
    if (fs_->ShouldFail(Op::Write, path_, &f)) {
      // A partial write puts down the first partial bytes before failing, as on a full disk.
      if (f->partial > 0) inner_->WriteAt(offset, buf, std::min(n, f->partial));
      SetError(f->error);
      return false;
    }
    bool half = false;
    // The stop check comes after the fault rules, so a write that fails is not counted as a
    // change.
    fs_->Change(Op::Write, path_, &half);
    if (half) {
      inner_->WriteAt(offset, buf, n / 2);
      throw ProcessStopped{};
    }
    return inner_->WriteAt(offset, buf, n);
  }
  std::int64_t Size() override { return inner_->Size(); }
  bool Truncate(std::int64_t size) override {
    const FaultyFileSystem::Fault* f;
    if (fs_->ShouldFail(Op::Truncate, path_, &f)) {
      SetError(f->error);
      return false;
    }
    fs_->Change(Op::Truncate, path_);
    return inner_->Truncate(size);
  }
  bool Sync() override {
    const FaultyFileSystem::Fault* f;
    if (fs_->ShouldFail(Op::Sync, path_, &f)) {
      SetError(f->error);
      return false;
    }
    fs_->Change(Op::Sync, path_);
    return inner_->Sync();
  }
  std::string LastError() const override {
    std::lock_guard<std::mutex> hold(err_lock_);
    // Once an injected error is set it is never cleared, so it takes precedence over the wrapped
    // file's error from then on.
    return err_.empty() ? inner_->LastError() : err_;
  }

 private:
  FaultyFileSystem* fs_;
  std::unique_ptr<File> inner_;
  std::string path_;
  void SetError(const std::string& e) {
    std::lock_guard<std::mutex> hold(err_lock_);
    err_ = e;
  }
  mutable std::mutex err_lock_;
  std::string err_;
};

}  // namespace

std::unique_ptr<File> FaultyFileSystem::Open(const std::string& path, OpenMode mode, std::string& err) {
  const Fault* f;
  if (ShouldFail(Op::Open, path, &f)) {
    err = f->error;
    return nullptr;
  }
  // Only an open that creates or truncates counts as a change; other opens are only checked
  // against the rules.
  if (mode == OpenMode::CreateTrunc) Change(Op::Open, path);
  auto inner = real_.Open(path, mode, err);
  if (!inner) return nullptr;
  // Wrapping the real file sends its later reads, writes, truncations and syncs through the same
  // rules and stop counter.
  return std::make_unique<FaultyFile>(this, std::move(inner), path);
}

bool FaultyFileSystem::Exists(const std::string& path) { return real_.Exists(path); }
bool FaultyFileSystem::IsDirectory(const std::string& path) { return real_.IsDirectory(path); }

bool FaultyFileSystem::Remove(const std::string& path, std::string& err) {
  const Fault* f;
  if (ShouldFail(Op::Remove, path, &f)) {
    err = f->error;
    return false;
  }
  Change(Op::Remove, path);
  return real_.Remove(path, err);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to, std::string& err) {
  const Fault* f;
  // Rules and the stop name match the destination path, not the source.
  if (ShouldFail(Op::Rename, to, &f)) {
    err = f->error;
    return false;
  }
  Change(Op::Rename, to);
  return real_.Rename(from, to, err);
}

bool FaultyFileSystem::SyncFolderOf(const std::string& path, std::string& err) {
  const Fault* f;
  if (ShouldFail(Op::SyncFolder, path, &f)) {
    err = f->error;
    return false;
  }
  Change(Op::SyncFolder, path);
  return real_.SyncFolderOf(path, err);
}

bool FaultyFileSystem::CreateDirs(const std::string& path, std::string& err) {
  const Fault* f;
  if (ShouldFail(Op::CreateDirs, path, &f)) {
    err = f->error;
    return false;
  }
  Change(Op::CreateDirs, path);
  return real_.CreateDirs(path, err);
}

// ---- scope -----------------------------------------------------------------

std::optional<std::string> FakeFileTypes::Describe(std::string_view extension) {
  ++describe_calls;
  // Lookups use the upper-cased extension to match the upper-case keys; an unknown one gives
  // nullopt here and an empty name in IconName.
  auto it = descriptions.find(text::ToUpper(extension));
  if (it == descriptions.end()) return std::nullopt;
  return it->second;
}

std::string FakeFileTypes::IconName(std::string_view extension) {
  ++icon_calls;
  auto it = icons.find(text::ToUpper(extension));
  return it == icons.end() ? std::string() : it->second;
}

PlatformScope::PlatformScope() {
  Platform().messages = &messages;
  Platform().dialogs = &dialogs;
  Platform().types = &types;
  // No desktop wallpaper unless a test sets one.
  SetWallpaperSource([] { return std::string(); });
}

PlatformScope::~PlatformScope() {
  // Defaults are restored before the member fakes are destroyed with the scope.
  ResetPlatform();
  SetWallpaperSource(nullptr);
}

void PlatformScope::UseFaultyFiles() { Platform().files = &faulty; }

}  // namespace fv::test
