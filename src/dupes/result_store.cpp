/*
 * Holds one store file's group list and two member lists in memory, and loads them either directly
 * or on a worker thread. StartLoader creates a LoaderJob that the store and the thread's
 * completion share. The thread reads into its own GroupSet, then posts to the main thread, where
 * FinishLoader installs the result and calls on_done. SetStorePath, DeleteStore and StartLoader
 * first settle a running load through WaitForLoader. Member lists are read on demand by record
 * index. Free functions give the progress texts, a day-number timestamp and the two process-wide
 * stores.
 */
#include "dupes/result_store.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "dupes/store_format.h"
#include "dupes/store_internal.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "platform/services.h"
#include "settings/settings.h"

namespace fv::dupes {

// ---- loader threads -------------------------------------------------------------

class StoreLoaderThread {
 public:
  StoreLoaderThread(std::string path, StoreMode mode, const MediaSource* names)
      : path_(std::move(path)), mode_(mode), names_(names) {}
  // Joining here keeps the worker from writing result or ok after the object is gone.
  virtual ~StoreLoaderThread() { Join(); }

  void Start(std::function<void()> done) {
    // The worker captures this, so the object must outlive the thread, which the destructor's Join
    // ensures. ok and result are written on the worker and read by FinishLoader only after Join.
    thread_ = std::thread([this, done = std::move(done)] {
      ok = ReadGroups(path_, mode_, names_, result);
      done();
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  GroupSet result;
  bool ok = false;

 private:
  std::string path_;
  StoreMode mode_;
  const MediaSource* names_;
  std::thread thread_;
};

// Loads the duplicate store's group list after a catalog was opened.
class MThreadDup final : public StoreLoaderThread {
 public:
  MThreadDup(std::string path, const MediaSource* names)
      : StoreLoaderThread(std::move(path), StoreMode::Duplicate, names) {}
};

// Loads the similar store's group list after a catalog was opened.
class MThreadLike final : public StoreLoaderThread {
 public:
  MThreadLike(std::string path, const MediaSource* names)
      : StoreLoaderThread(std::move(path), StoreMode::Similar, names) {}
};

// Shared by the store and the posted completion. store is set to nullptr once the job is finished
// or the store is destroyed, so a late main-thread task does nothing.
struct ResultStore::LoaderJob {
  ResultStore* store = nullptr;
  std::unique_ptr<StoreLoaderThread> thread;
  std::function<void(bool)> on_done;
};

// ---- ResultStore ----------------------------------------------------------------

ResultStore::ResultStore(StoreMode mode) : mode_(mode) {}

// Joins a running loader and detaches the job, so a completion already posted to the main thread
// finds store null and skips FinishLoader.
ResultStore::~ResultStore() {
  if (loader_) {
    loader_->thread->Join();
    loader_->store = nullptr;
  }
  if (release_.joinable()) release_.join();
}

std::int64_t ResultStore::HeaderSize() const {
  return mode_ == StoreMode::Duplicate ? kDupHeaderSize : kLikeHeaderSize;
}

void ResultStore::SetStorePath(const std::string& catalog_path) {
  WaitForLoader();
  // The store lies beside the catalog, with the extension replaced by .dup or .lik according to
  // the mode.
  path_ = ChangeExtension(catalog_path, mode_ == StoreMode::Duplicate ? ".dup" : ".lik");
  ClearGroups();
  ClearMembers(MemberListId::Detail);
  ClearMembers(MemberListId::Panel);
}

bool ResultStore::StoreExists() const { return !path_.empty() && Platform().files->Exists(path_); }

bool ResultStore::DeleteStore() {
  WaitForLoader();
  ClearGroups();
  ClearMembers(MemberListId::Detail);
  ClearMembers(MemberListId::Panel);
  // The in-memory lists are cleared even without a path; in that case the result is false and no
  // file is touched.
  if (path_.empty()) return false;
  std::string err;
  return Platform().files->Remove(path_, err);
}

// Only a similar store whose full header was read takes over its separators. Otherwise the
// separator text set earlier stays.
void ResultStore::Install(GroupSet&& set) {
  groups_ = std::move(set);
  if (mode_ == StoreMode::Similar && groups_.has_separators) {
    separators_ = groups_.separators;
    separators_set_ = true;
  }
}

// Synchronous counterpart of StartLoader; it does not wait for a running loader. The set is
// installed even after a failed read, so rows read before a short read remain.
bool ResultStore::LoadGroups() {
  GroupSet set;
  bool ok = ReadGroups(path_, mode_, names_, set);
  Install(std::move(set));  // a short header leaves the separator set as it is
  return ok;
}

bool ResultStore::GroupAt(int i, StoreRow& row) const {
  if (i < 0 || i >= static_cast<int>(groups_.rows.size())) return false;
  row = groups_.RowAt(static_cast<std::size_t>(i));
  return true;
}

void ResultStore::ClearGroups() { groups_.Clear(); }

// Reads count records starting at record first of the member area, which follows the header
// directly: byte offset HeaderSize() + first * kStoreRecordSize. The list is emptied first, so a
// failure leaves it empty or holding the records read before a short read.
bool ResultStore::LoadMembers(MemberListId list, std::int32_t first, std::int32_t count) {
  std::vector<StoreRow>& rows = members_[static_cast<int>(list)];
  rows.clear();
  if (first < 0 || count < 0 || path_.empty()) return false;
  std::string err;
  auto f = Platform().files->Open(path_, OpenMode::Read, err);
  if (!f) return false;
  return ReadRecords(*f, HeaderSize() + static_cast<std::int64_t>(first) * kStoreRecordSize, count,
                     [&](const StoreRecord& r) {
                       rows.push_back(RowOf(r, names_));
                       return true;
                     });
}

int ResultStore::LoadedMemberCount(MemberListId list) const {
  return static_cast<int>(members_[static_cast<int>(list)].size());
}

bool ResultStore::MemberAt(MemberListId list, int i, StoreRow& row) const {
  const std::vector<StoreRow>& rows = members_[static_cast<int>(list)];
  if (i < 0 || i >= static_cast<int>(rows.size())) return false;
  row = rows[static_cast<std::size_t>(i)];
  return true;
}

void ResultStore::ClearMembers(MemberListId list) {
  members_[static_cast<int>(list)].clear();
  // shrink_to_fit also gives back the memory of a large list, not only its contents.
  members_[static_cast<int>(list)].shrink_to_fit();
}

std::int32_t ResultStore::FindKindSize(std::string_view name) const {
  std::uint32_t i = groups_.Find(name);
  // A name not in the group list gives 0.
  return i == FoldedTable::kNone ? 0 : groups_.rows[i].kind_size;
}

std::int32_t ResultStore::FindKindStart(std::string_view name) const {
  std::uint32_t i = groups_.Find(name);
  // A name not in the group list gives -1.
  return i == FoldedTable::kNone ? -1 : groups_.rows[i].first;
}

ResultStore::WordGroup ResultStore::FindWord(std::string_view word) const {
  // The store keeps a word's first 91 bytes.
  std::uint32_t i = groups_.Find(word.substr(0, PString<91>::capacity));
  if (i == FoldedTable::kNone) return {};
  return WordGroup{groups_.rows[i].first, groups_.rows[i].kind_size};
}

const std::string& ResultStore::Separators() {
  // The setting is read on first use, unless a loaded similar store or SetSeparators has already
  // set the text.
  if (!separators_set_) SetSeparatorsFromSettings();
  return separators_;
}

void ResultStore::SetSeparators(std::string_view text) {
  separators_ = std::string(text);
  separators_set_ = true;
}

std::vector<std::string> ResultStore::WordsOf(std::string_view name, int kind) {
  return CutWords(name, kind, SeparatorSet(Separators()));
}

void ResultStore::SetSeparatorsFromSettings() { SetSeparators(ReadSettingString(SettingKey::REG_LikeKey)); }

// Returns false without starting when no store file exists. Otherwise the group list is emptied at
// once and refilled only when FinishLoader runs.
bool ResultStore::StartLoader(std::function<void(bool ok)> on_done) {
  WaitForLoader();
  if (!StoreExists()) return false;
  ClearGroups();
  auto job = std::make_shared<LoaderJob>();
  job->store = this;
  job->on_done = std::move(on_done);
  if (mode_ == StoreMode::Duplicate)
    job->thread = std::make_unique<MThreadDup>(path_, names_);
  else
    job->thread = std::make_unique<MThreadLike>(path_, names_);
  // FinishLoader compares against loader_, so a job that WaitForLoader already finished ignores
  // its own later completion.
  loader_ = job;
  // The completion handler is in place before the thread starts.
  job->thread->Start([job] {
    PostToMainThread([job] {
      if (job->store) job->store->FinishLoader(job);
    });
  });
  return true;
}

// Runs from the posted completion or from WaitForLoader. Whichever comes first installs the result
// and clears loader_; the other returns at the identity check.
void ResultStore::FinishLoader(std::shared_ptr<LoaderJob> job) {
  if (loader_ != job) return;  // already finished by WaitForLoader
  job->thread->Join();
  bool ok = job->thread->ok;
  Install(std::move(job->thread->result));
  loader_.reset();
  job->store = nullptr;
  if (job->on_done) job->on_done(ok);
}

void ResultStore::WaitForLoader() {
  // Blocks in Join until the worker ends, then finishes the job here, so on_done is called from
  // this call rather than from the posted task.
  if (loader_) FinishLoader(loader_);
}

// ---- texts -----------------------------------------------------------------------

std::string ProgressCaption(StoreMode mode) {
  // Sj converts the UTF-8 literal to CP932, as for the label below.
  return Sj(mode == StoreMode::Duplicate ? "重複ファイルの検索中" : "似たようなファイルの検索中");
}

std::string ResultLabel(StoreMode mode) {
  return Sj(mode == StoreMode::Duplicate ? "件の重複ファイルを検出" : "件の似たようなファイルを検出");
}

// Returns local time as days since 1899-12-30, with the time of day as the fraction. Example:
// 1900-01-01 12:00:00.500 gives 2 + 43200.5/86400 = 2.5000058.
double StoreTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The milliseconds come from the same now as t, so the fraction belongs to the second held in
  // tm.
  double ms = static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // Days from 1899-12-30 to the civil date (proleptic Gregorian).
  auto days_from_civil = [](int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months are counted from March, which puts February, the leap month, at the end of the year.
    // doy is the day within that March-based year.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Only differences of this value are used, so its origin cancels out in the subtraction below.
    return era * 146097 + static_cast<int>(doe) - 719468;
  };
  int days = days_from_civil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) -
             days_from_civil(1899, 12, 30);
  // A leap second (tm_sec 60) is clamped to 59, so the fraction stays below one day.
  double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + (tm.tm_sec > 59 ? 59 : tm.tm_sec) + ms / 1000.0;
  return days + secs / 86400.0;
}

// Function-local statics: each store is created on first use and lives until program exit, when
// its destructor joins any loader.
ResultStore& Duplicates() {
  static ResultStore s(StoreMode::Duplicate);
  return s;
}

ResultStore& Similars() {
  static ResultStore s(StoreMode::Similar);
  return s;
}

}  // namespace fv::dupes
