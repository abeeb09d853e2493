#pragma once
// Copying files and folders into a folder, a slice at a time so the window
// keeps painting: folders are copied with everything below them, times of
// last change and permissions are kept, and every file is written under a
// temporary name beside its destination and renamed into place only when
// it is complete, so a cancelled or failed copy leaves no partial file.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fv {

struct CopySource {
  std::string path;  // native path of a file or folder
  std::string name;  // native name it gets in the destination folder
};

enum class OverwriteAnswer { Overwrite, Skip, Abort };

struct CopyFailure {
  std::string path;   // native path of what could not be copied
  std::string error;  // the system's text (UTF-8)
};

class FileCopier {
 public:
  FileCopier(std::vector<CopySource> sources, std::string dest_folder);
  ~FileCopier();
  FileCopier(const FileCopier&) = delete;
  FileCopier& operator=(const FileCopier&) = delete;

  // Asked when a file of the same name is in the way (native path of the
  // destination). Without an answer the file is skipped.
  std::function<OverwriteAnswer(const std::string& dest)> askOverwrite;

  // Works for about budget, then returns; true while work remains.
  bool Step(std::chrono::milliseconds budget);
  // Runs to the end (for tests and small copies).
  void RunAll();
  // Stops: the file being written is removed; what was complete stays.
  void Cancel();

  bool Finished() const { return phase_ == Phase::Done; }
  bool Cancelled() const { return cancelled_; }
  bool Aborted() const { return aborted_; }  // "中止" answered to an overwrite
  bool Listing() const { return phase_ == Phase::Listing; }
  const std::vector<CopyFailure>& Failures() const { return failures_; }

  // Progress.
  std::int64_t BytesTotal() const { return bytes_total_; }
  std::int64_t BytesDone() const { return bytes_done_; }
  int FilesTotal() const { return files_total_; }
  int FilesDone() const { return files_done_; }
  int FilesCopied() const { return files_copied_; }
  const std::string& Current() const { return current_; }  // native path

 private:
  struct Op;
  struct Open;
  enum class Phase { Listing, Copying, Finishing, Done };

  void ListStep(const std::chrono::steady_clock::time_point& until);
  void AddTop(const CopySource& s);
  void ListFolder(std::size_t op);
  void ListNames(const std::chrono::steady_clock::time_point& until);
  void CopyStep(const std::chrono::steady_clock::time_point& until);
  bool StartFile(Op& op, bool replaces);
  bool MakeFolder(Op& op);
  bool CopyLink(Op& op);
  bool Clear(Op& op, bool& replaces);
  void Fail(const std::string& path, int err);
  void Fail(const std::string& path, std::string text);
  void CloseOpen(bool remove_temp);
  void FinishFolders();
  bool UnderFailedFolder(const std::string& dest) const;

  std::vector<CopySource> sources_;
  std::string dest_;
  Phase phase_ = Phase::Listing;
  std::size_t next_source_ = 0;
  std::vector<std::size_t> folders_to_list_;
  std::vector<std::string> names_;  // of the folder being listed
  std::size_t next_name_ = 0;
  std::size_t listed_ = 0;
  std::vector<Op> ops_;
  std::size_t next_op_ = 0;
  std::unique_ptr<Open> open_;
  std::vector<std::string> failed_folders_;
  std::vector<CopyFailure> failures_;
  bool cancelled_ = false;
  bool aborted_ = false;
  std::int64_t bytes_total_ = 0;
  std::int64_t bytes_done_ = 0;
  int files_total_ = 0;
  int files_done_ = 0;
  int files_copied_ = 0;
  std::string current_;
};

}  // namespace fv
