/*
 * Copies a list of sources into one destination folder in time-limited slices, moving through the
 * phases Listing, Copying, Finishing and Done. Listing stats each source and walks folders
 * depth-first, building the flat list ops_, in which a folder's op always comes before the ops of
 * its entries. Copying then walks ops_ in order: it makes folders, copies links, and streams one
 * regular file at a time through open_ into a temporary sibling that is renamed over the
 * destination. Finishing applies the saved modes and times to the folders this copy created.
 * Failures are collected in failures_ and never stop the run; only an Abort answer or Cancel ends
 * it early.
 */
#include "ui/logic/file_copier.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace fv {

namespace {

// Size of the read buffer. CopyStep does one read and write of at most this many bytes per loop
// turn, so the time budget is checked between chunks.
constexpr std::size_t kChunk = 256 * 1024;

std::string ErrorText(int err) { return std::strerror(err); }

// Adds a slash only when folder lacks a trailing one, so Join("/a/", "b") and Join("/a", "b") both
// give "/a/b". An empty folder yields the bare name.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// For example, "/a/b" gives "/a", "/x" gives "/", and "name" gives ".", so the result can always
// be passed back to Join.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns an empty string when realpath fails. AddTop then skips its self-copy check rather than
// comparing empty paths.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Repeats the write after short writes and after EINTR. On any other error it returns false with
// errno still set, so the caller can report that error.
bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A name beside dest that nothing else uses yet, for a symbolic link made
// before it is renamed into place.
std::string SiblingTempName(const std::string& dest, int n) {
  // Produces ".<name>.part<pid>-<n>" in the destination's folder. CopyLink raises n each time the
  // symlink call finds the name taken.
  return Join(FolderOf(dest), "." + NameOf(dest) + ".part" + std::to_string(::getpid()) + "-" + std::to_string(n));
}

}  // namespace

// One item to copy. src and dst are full paths, and mode and times come from the source's stat.
struct FileCopier::Op {
  enum Kind { Folder, File, Link } kind = File;
  std::string src, dst;
  mode_t mode = 0;
  struct timespec times[2] = {};  // access, change
  std::int64_t size = 0;
  bool created = false;  // a folder this copy made (its mode and times are set at the end)
};

// State of the single file being streamed. base is bytes_done_ when the file started, so its final
// progress can be set exactly to base + size.
struct FileCopier::Open {
  std::size_t op = 0;
  int in = -1, out = -1;
  std::string temp;
  std::int64_t base = 0;  // bytes done before this file
  bool replaces = false;
  std::vector<char> buffer;
};

FileCopier::FileCopier(std::vector<CopySource> sources, std::string dest_folder)
    : sources_(std::move(sources)), dest_(std::move(dest_folder)) {}

// Cancel closes and removes an unfinished temporary file and still gives created folders their
// modes and times.
FileCopier::~FileCopier() {
  if (phase_ != Phase::Done) Cancel();
}

void FileCopier::Fail(const std::string& path, int err) { Fail(path, ErrorText(err)); }
void FileCopier::Fail(const std::string& path, std::string text) { failures_.push_back({path, std::move(text)}); }

// One call can pass through several phases, because each phase hands over to the next by changing
// phase_. Finishing always completes within the call that reaches it.
bool FileCopier::Step(std::chrono::milliseconds budget) {
  const auto until = std::chrono::steady_clock::now() + budget;
  if (phase_ == Phase::Listing) ListStep(until);
  if (phase_ == Phase::Copying) CopyStep(until);
  if (phase_ == Phase::Finishing) {
    FinishFolders();
    phase_ = Phase::Done;
    current_.clear();
  }
  return phase_ != Phase::Done;
}

void FileCopier::RunAll() {
  while (Step(std::chrono::milliseconds(50))) {
  }
}

// Completed files stay. Only the file in progress is closed and its temporary is unlinked. Folders
// made so far still receive their modes and times.
void FileCopier::Cancel() {
  if (phase_ == Phase::Done) return;
  cancelled_ = true;
  CloseOpen(true);
  FinishFolders();
  phase_ = Phase::Done;
  current_.clear();
}

// ---- listing -------------------------------------------------------------------

void FileCopier::ListStep(const std::chrono::steady_clock::time_point& until) {
  // Priority order: first the remaining names of the folder being listed, then the next top-level
  // source, then the most recently found folder. Popping from the back makes the walk depth-first.
  while (std::chrono::steady_clock::now() < until) {
    if (next_name_ < names_.size()) {
      ListNames(until);
    } else if (next_source_ < sources_.size()) {
      AddTop(sources_[next_source_++]);
    } else if (!folders_to_list_.empty()) {
      const std::size_t op = folders_to_list_.back();
      folders_to_list_.pop_back();
      ListFolder(op);
    } else {
      phase_ = Phase::Copying;
      return;
    }
  }
}

// Uses stat rather than lstat, so a top-level symbolic link is followed and copied as what it
// points to. The name must be a single path component.
void FileCopier::AddTop(const CopySource& s) {
  current_ = s.path;
  struct stat st;
  if (::stat(s.path.c_str(), &st) != 0) return Fail(s.path, errno);
  if (s.name.empty() || s.name == "." || s.name == ".." || s.name.find('/') != std::string::npos)
    return Fail(s.path, ErrorText(EINVAL));
  Op op;
  op.src = s.path;
  op.dst = Join(dest_, s.name);
  op.mode = st.st_mode;
  op.times[0] = st.st_atim;
  op.times[1] = st.st_mtim;
  if (S_ISDIR(st.st_mode)) {
    // A folder copied into itself would never end.
    const std::string from = RealPath(s.path), to = RealPath(dest_);
    // Example: copying "/d/a" into "/d/a/b" fails because "/d/a/b" starts with "/d/a/". A
    // destination of "/d/ab" passes, because a slash is appended before the prefix test.
    if (!from.empty() && (to == from || to.rfind(from + "/", 0) == 0)) return Fail(s.path, "コピー先がコピー元のフォルダの中にあります");
    op.kind = Op::Folder;
    ops_.push_back(std::move(op));
    folders_to_list_.push_back(ops_.size() - 1);
  } else if (S_ISREG(st.st_mode)) {
    op.kind = Op::File;
    op.size = st.st_size;
    bytes_total_ += op.size;
    ++files_total_;
    ops_.push_back(std::move(op));
  } else {
    Fail(s.path, ErrorText(ENOTSUP));
  }
}

// Reads every name at once, and ListNames stats them later in slices. errno is cleared first so
// that a null from readdir can be told apart as end of folder or error.
void FileCopier::ListFolder(std::size_t index) {
  const std::string& src = ops_[index].src;
  current_ = src;
  names_.clear();
  next_name_ = 0;
  listed_ = index;
  DIR* dir = ::opendir(src.c_str());
  if (!dir) return Fail(src, errno);
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names_.push_back(n);
  }
  if (errno != 0) Fail(src, errno);
  ::closedir(dir);
}

// The entries of the folder being listed, a few at a time: a folder of a
// hundred thousand files is looked at over many slices.
void FileCopier::ListNames(const std::chrono::steady_clock::time_point& until) {
  // Copies are taken, not references, because push_back on ops_ below may reallocate and leave
  // references into ops_ dangling.
  const std::string src = ops_[listed_].src, dst = ops_[listed_].dst;
  for (int k = 0; next_name_ < names_.size(); ++k) {
    // Reads the clock only on every 64th entry. On timeout it returns with next_name_ kept, so
    // ListStep resumes at the same name.
    if (k % 64 == 63 && std::chrono::steady_clock::now() >= until) return;
    const std::string& n = names_[next_name_++];
    Op op;
    op.src = Join(src, n);
    op.dst = Join(dst, n);
    struct stat st;
    if (::lstat(op.src.c_str(), &st) != 0) {
      Fail(op.src, errno);
      continue;
    }
    op.mode = st.st_mode;
    op.times[0] = st.st_atim;
    op.times[1] = st.st_mtim;
    // Subfolders are not counted in files_total_. They are queued so their own entries get listed
    // later.
    if (S_ISDIR(st.st_mode)) {
      op.kind = Op::Folder;
      ops_.push_back(std::move(op));
      folders_to_list_.push_back(ops_.size() - 1);
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      op.kind = Op::File;
      op.size = st.st_size;
      bytes_total_ += op.size;
    } else if (S_ISLNK(st.st_mode)) {
      op.kind = Op::Link;
    } else {
      Fail(op.src, ErrorText(ENOTSUP));
      continue;
    }
    ++files_total_;
    ops_.push_back(std::move(op));
  }
  names_.clear();
  next_name_ = 0;
}

// ---- copying -------------------------------------------------------------------

bool FileCopier::UnderFailedFolder(const std::string& dest) const {
  // Matches only a whole path prefix followed by '/'. With "/d/a" failed, "/d/a/x" is under it but
  // "/d/ab" is not.
  for (const std::string& f : failed_folders_)
    if (dest.size() > f.size() && dest.compare(0, f.size(), f) == 0 && dest[f.size()] == '/') return true;
  return false;
}

// While a file is open, each turn reads and writes one chunk. Otherwise it takes the next op from
// ops_, and running out of ops moves to Finishing.
void FileCopier::CopyStep(const std::chrono::steady_clock::time_point& until) {
  while (std::chrono::steady_clock::now() < until) {
    if (open_) {
      Open& o = *open_;
      Op& op = ops_[o.op];
      const ssize_t got = ::read(o.in, o.buffer.data(), o.buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        Fail(op.src, errno);
      } else if (got > 0) {
        if (WriteAll(o.out, o.buffer.data(), static_cast<std::size_t>(got))) {
          bytes_done_ += got;
          continue;
        }
        Fail(op.dst, errno);
      } else {
        // Complete: permissions and times, then into place.
        bool ok = ::fchmod(o.out, op.mode & 07777) == 0 && ::futimens(o.out, op.times) == 0;
        // A file replaced must not turn empty should the power fail now.
        if (ok && o.replaces) ok = ::fsync(o.out) == 0;
        // errno is captured before close and rename can overwrite it.
        int err = ok ? 0 : errno;
        // A close error is reported only when nothing earlier had failed, so the first error is
        // the one kept.
        if (::close(o.out) != 0 && ok) {
          ok = false;
          err = errno;
        }
        o.out = -1;
        // rename replaces an existing destination in one step, so a reader sees either the old
        // file or the complete new one.
        if (ok && ::rename(o.temp.c_str(), op.dst.c_str()) != 0) {
          ok = false;
          err = errno;
        }
        if (ok) {
          // Clearing temp stops CloseOpen(true) below from unlinking the name, which now belongs
          // to the renamed file.
          o.temp.clear();
          ++files_copied_;
        } else {
          Fail(op.dst, err);
        }
      }
      // Progress is set to base + size whatever was actually read, so a failed or resized file
      // still leaves bytes_done_ consistent with bytes_total_.
      bytes_done_ = o.base + op.size;
      ++files_done_;
      CloseOpen(true);
      continue;
    }
    if (next_op_ >= ops_.size()) {
      phase_ = Phase::Finishing;
      return;
    }
    Op& op = ops_[next_op_++];
    current_ = op.src;
    if (UnderFailedFolder(op.dst)) {
      // A folder below a failed folder is marked failed too, so that its own entries are skipped
      // as well. Skipped files count as done and add no failure entry.
      if (op.kind == Op::Folder) failed_folders_.push_back(op.dst);
      else ++files_done_, bytes_done_ += op.size;
      continue;
    }
    if (op.kind == Op::Folder) {
      MakeFolder(op);
      continue;
    }
    bool replaces = false;
    // A false result means a failure or a Skip. An Abort answer ends copying at once but still
    // runs Finishing for folders already made.
    if (!Clear(op, replaces)) {
      if (aborted_) {
        phase_ = Phase::Finishing;
        return;
      }
      ++files_done_;
      bytes_done_ += op.size;
      continue;
    }
    // A link adds no bytes, because its size was never counted in bytes_total_.
    if (op.kind == Op::Link) {
      CopyLink(op);
      ++files_done_;
      continue;
    }
    StartFile(op, replaces);
  }
}

// The folder is made with mode 0700 so the copy can write into it. The source's mode is applied
// later by FinishFolders, and only to folders marked created. An existing folder keeps its own
// mode and times.
bool FileCopier::MakeFolder(Op& op) {
  if (::mkdir(op.dst.c_str(), 0700) == 0) {
    op.created = true;
    return true;
  }
  const int err = errno;
  struct stat st;
  // An existing folder takes the copied one's contents.
  if (err == EEXIST && ::stat(op.dst.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  Fail(op.dst, err);
  // Recording the folder makes every op whose destination lies below it get skipped.
  failed_folders_.push_back(op.dst);
  return false;
}

// Whether the destination is free, or may be replaced (replacing happens
// when the new file is renamed over it).
bool FileCopier::Clear(Op& op, bool& replaces) {
  // Uses lstat, so an existing symbolic link at the destination is asked about and replaced, never
  // followed. A folder in the way is never replaced. Without askOverwrite, the answer is Skip.
  replaces = false;
  struct stat st;
  if (::lstat(op.dst.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    Fail(op.dst, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    Fail(op.dst, ErrorText(EISDIR));
    return false;
  }
  const OverwriteAnswer a = askOverwrite ? askOverwrite(op.dst) : OverwriteAnswer::Skip;
  if (a == OverwriteAnswer::Abort) aborted_ = true;
  if (a != OverwriteAnswer::Overwrite) return false;
  replaces = true;
  return true;
}

// The op's index is derived from its address in ops_, which stays valid because ops_ no longer
// grows after listing.
bool FileCopier::StartFile(Op& op, bool replaces) {
  auto o = std::make_unique<Open>();
  o->op = static_cast<std::size_t>(&op - ops_.data());
  o->base = bytes_done_;
  o->replaces = replaces;
  o->in = ::open(op.src.c_str(), O_RDONLY | O_CLOEXEC);
  if (o->in < 0) {
    Fail(op.src, errno);
    ++files_done_;
    bytes_done_ += op.size;
    return false;
  }
  // The temporary name sits in the destination's own folder, so the final rename stays within one
  // filesystem.
  std::string temp = Join(FolderOf(op.dst), "." + NameOf(op.dst) + ".partXXXXXX");
  // Needs a writable, null-terminated buffer because mkostemp replaces the XXXXXX in place.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  o->out = ::mkostemp(name.data(), O_CLOEXEC);
  if (o->out < 0) {
    Fail(op.dst, errno);
    ::close(o->in);
    ++files_done_;
    bytes_done_ += op.size;
    return false;
  }
  o->temp = name.data();
  o->buffer.resize(kChunk);
  open_ = std::move(o);
  return true;
}

bool FileCopier::CopyLink(Op& op) {
  // readlink does not add a terminator, so one byte is reserved for it.
  std::vector<char> target(PATH_MAX + 1);
  const ssize_t n = ::readlink(op.src.c_str(), target.data(), target.size() - 1);
  if (n < 0) {
    Fail(op.src, errno);
    return false;
  }
  target[static_cast<std::size_t>(n)] = '\0';
  std::string temp;
  // Tries suffixes 0 through 101. It gives up on the first error other than EEXIST.
  for (int k = 0;; ++k) {
    temp = SiblingTempName(op.dst, k);
    if (::symlink(target.data(), temp.c_str()) == 0) break;
    if (errno != EEXIST || k > 100) {
      Fail(op.dst, errno);
      return false;
    }
  }
  ::utimensat(AT_FDCWD, temp.c_str(), op.times, AT_SYMLINK_NOFOLLOW);
  if (::rename(temp.c_str(), op.dst.c_str()) != 0) {
    Fail(op.dst, errno);
    ::unlink(temp.c_str());
    return false;
  }
  ++files_copied_;
  return true;
}

// With remove_temp set, a temporary that was never renamed is unlinked. CopyStep clears temp after
// a successful rename to keep the finished file.
void FileCopier::CloseOpen(bool remove_temp) {
  if (!open_) return;
  if (open_->in >= 0) ::close(open_->in);
  if (open_->out >= 0) ::close(open_->out);
  if (remove_temp && !open_->temp.empty()) ::unlink(open_->temp.c_str());
  open_.reset();
}

void FileCopier::FinishFolders() {
  // Innermost first: filling a folder changes its time, setting a time
  // inside it does not.
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
    // created is reset after use, so a second call leaves these folders alone.
    if (it->kind != Op::Folder || !it->created) continue;
    ::chmod(it->dst.c_str(), it->mode & 07777);
    ::utimensat(AT_FDCWD, it->dst.c_str(), it->times, 0);
    it->created = false;
  }
}

}  // namespace fv
