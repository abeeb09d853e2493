#include "platform/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/dir_walk.h"
#include "platform/eject.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/text.h"

#include <libmount/libmount.h>
#include <libudev.h>

#ifdef FERROVAN_HAVE_BLKID
#include <blkid.h>
#endif


namespace fv {

DriveType DriveTable::TypeOf(char letter) {
  auto d = Find(letter);
  return d ? d->type : DriveType::NoRootDir;
}

// ---- the mount table ----------------------------------------------------------

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// path is p itself or inside p.
bool IsUnder(std::string_view path, std::string_view p) {
  if (p == "/") return !path.empty() && path[0] == '/';
  return StartsWith(path, p) && (path.size() == p.size() || path[p.size()] == '/');
}

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

struct TableFree {
  void operator()(libmnt_table* t) const { mnt_unref_table(t); }
};
struct IterFree {
  void operator()(libmnt_iter* i) const { mnt_free_iter(i); }
};

// libmount decodes the escapes and skips the lines it cannot parse.
std::vector<MountEntry> EntriesOf(libmnt_table* table) {
  std::vector<MountEntry> out;
  std::unique_ptr<libmnt_iter, IterFree> it(mnt_new_iter(MNT_ITER_FORWARD));
  if (!it) return out;
  libmnt_fs* fs = nullptr;
  while (mnt_table_next_fs(table, it.get(), &fs) == 0) {
    MountEntry m;
    const dev_t dev = mnt_fs_get_devno(fs);
    m.major = major(dev);
    m.minor = minor(dev);
    m.root = Text(mnt_fs_get_root(fs));
    m.mount_point = Text(mnt_fs_get_target(fs));
    m.fstype = Text(mnt_fs_get_fstype(fs));
    m.source = Text(mnt_fs_get_source(fs));
    m.options = Text(mnt_fs_get_options(fs));
    if (m.mount_point.empty() || m.mount_point[0] != '/') continue;
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  if (text.empty()) return {};
  std::string copy(text);
  FILE* f = ::fmemopen(copy.data(), copy.size(), "r");
  if (!f) return {};
  std::unique_ptr<libmnt_table, TableFree> table(mnt_new_table());
  std::vector<MountEntry> out;
  if (table && mnt_table_parse_stream(table.get(), f, "mountinfo") == 0) out = EntriesOf(table.get());
  std::fclose(f);
  return out;
}

std::vector<MountEntry> ReadMountTable(const std::string& path) {
  std::unique_ptr<libmnt_table, TableFree> table(mnt_new_table());
  if (!table || mnt_table_parse_file(table.get(), path.c_str()) != 0) return {};
  return EntriesOf(table.get());
}

namespace {

const std::set<std::string, std::less<>>& PseudoFilesystems() {
  static const std::set<std::string, std::less<>> s = {
      "proc",      "sysfs",     "cgroup",     "cgroup2",   "devpts",     "debugfs",    "tracefs",
      "securityfs", "pstore",   "bpf",        "configfs",  "fusectl",    "mqueue",     "hugetlbfs",
      "autofs",    "binfmt_misc", "efivarfs", "selinuxfs", "nsfs",       "rpc_pipefs", "devtmpfs",
      "nfsd",      "rootfs",    "fuse.portal", "fuse.gvfsd-fuse"};
  return s;
}

bool IsNetworkFs(std::string_view t) {
  static const std::set<std::string, std::less<>> s = {
      "nfs",       "nfs4",       "cifs",       "smb3",      "smbfs",   "ncpfs",     "9p",
      "afs",       "ceph",       "glusterfs",  "fuse.glusterfs", "fuse.sshfs", "sshfs",  "fuse.rclone",
      "fuse.s3fs", "davfs",      "fuse.davfs2", "virtiofs", "vboxsf",  "lustre",    "coda",
      "fuse.cephfs", "fuse.gcsfuse", "fuse.smbnetfs", "fuse.curlftpfs", "curlftpfs"};
  return s.count(t) > 0;
}

bool IsRamFs(std::string_view t) { return t == "tmpfs" || t == "ramfs"; }

}  // namespace

bool IsDriveMount(const MountEntry& m) {
  if (PseudoFilesystems().count(m.fstype)) return false;
  const std::string& p = m.mount_point;
  if (IsUnder(p, "/proc") || IsUnder(p, "/sys") || IsUnder(p, "/dev")) return false;
  // /run holds the system's runtime state; only the media that udisks2
  // mounts there are drives.
  if (IsUnder(p, "/run") && !StartsWith(p, "/run/media/")) return false;
  // Snap packages are squashfs images mounted under /snap.
  if (m.fstype == "squashfs" && IsUnder(p, "/snap")) return false;
  return true;
}

// ---- serial numbers and labels -------------------------------------------

std::string SerialText(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", value);
  return buf;
}

std::string SerialTextFromUuid(std::string_view uuid, std::string_view fstype) {
  std::string digits;
  for (char c : uuid)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.empty()) return {};
  auto value_of = [](std::string_view d) {
    return static_cast<std::uint32_t>(std::strtoul(std::string(d).c_str(), nullptr, 16));
  };
  if (digits.size() <= 8) return SerialText(value_of(digits));
  if (fstype == "ntfs" || fstype == "ntfs3") return SerialText(value_of(std::string_view(digits).substr(digits.size() - 8)));
  std::uint32_t v = 0;
  for (std::size_t end = digits.size(); end > 0;) {
    std::size_t start = end >= 8 ? end - 8 : 0;
    v ^= value_of(std::string_view(digits).substr(start, end - start));
    end = start;
  }
  return SerialText(v);
}

std::string DecodeUdevName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out += static_cast<char>(std::strtoul(std::string(name.substr(i + 2, 2)).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

namespace {

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Labels are UTF-8 on Linux filesystems; a FAT label written by a Japanese
// system is already cp932 and is kept as it is.
std::string LabelToCp932(const std::string& raw) {
  const std::string label = IsValidUtf8(raw) ? text::Utf8ToCp932(raw) : raw;
  return std::string(text::CutBytesSafe(label, kVolumeLabelBytes));
}

// ---- small file helpers ----------------------------------------------------

// Reads to the end: files under /proc and /sys report a size of 0.
std::string ReadSmallFile(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& p) {
  char* r = ::realpath(p.c_str(), nullptr);
  if (!r) return {};
  std::string s = r;
  std::free(r);
  return s;
}

std::string Base(std::string_view p) {
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  std::size_t s = p.rfind('/');
  return std::string(s == std::string_view::npos ? p : p.substr(s + 1));
}

// ---- the drive map file ------------------------------------------------------

enum class MapKind { Mount, Optical, Folder };

struct MapRecord {
  MapKind kind;
  std::string value;  // mount point, "/dev/srN" or folder
  // For a folder: when its letter was last bound or read through, as a
  // count of such uses across the map (larger = more recent; 0 = never
  // recorded).
  std::uint64_t used = 0;
};

using DriveMap = std::array<std::optional<MapRecord>, 26>;

const char* KindWord(MapKind k) {
  switch (k) {
    case MapKind::Mount: return "mount";
    case MapKind::Optical: return "optical";
    case MapKind::Folder: return "folder";
  }
  return "mount";
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One line per letter: "D<TAB>mount<TAB>/media/usb"; a folder's line may be
// followed by "D<TAB>used<TAB>17", the order of its last use. Lines that do
// not parse are ignored (so older programs skip the "used" lines).
DriveMap ParseDriveMap(std::string_view text) {
  DriveMap map;
  std::array<std::uint64_t, 26> used{};
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 5 || line[1] != '\t') continue;
    char l = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    if (l < 'A' || l > 'Z') continue;
    std::size_t tab = line.find('\t', 2);
    if (tab == std::string_view::npos) continue;
    std::string_view word = line.substr(2, tab - 2);
    if (word == "used") {
      const std::string n(line.substr(tab + 1));
      char* end_num = nullptr;
      const unsigned long long v = std::strtoull(n.c_str(), &end_num, 10);
      if (!n.empty() && *end_num == 0 && std::isdigit(static_cast<unsigned char>(n[0]))) used[l - 'A'] = v;
      continue;
    }
    MapRecord r;
    if (word == "mount") r.kind = MapKind::Mount;
    else if (word == "optical") r.kind = MapKind::Optical;
    else if (word == "folder") r.kind = MapKind::Folder;
    else continue;
    r.value = Unescape(line.substr(tab + 1));
    if (r.value.empty() || r.value[0] != '/') continue;
    map[l - 'A'] = std::move(r);
  }
  for (int i = 0; i < 26; ++i)
    if (map[i] && map[i]->kind == MapKind::Folder) map[i]->used = used[i];
  return map;
}

// The next use: later than every use recorded.
std::uint64_t NextUse(const DriveMap& map) {
  std::uint64_t last = 0;
  for (const auto& r : map)
    if (r) last = std::max(last, r->used);
  return last + 1;
}

// The folder binding on D..Z used least recently (ties: the higher letter,
// the order new bindings take letters in); -1 when there is none.
int LeastRecentlyUsedFolder(const DriveMap& map) {
  int best = -1;
  for (int i = 25; i >= 3; --i)
    if (map[i] && map[i]->kind == MapKind::Folder && (best < 0 || map[i]->used < map[best]->used)) best = i;
  return best;
}

std::string FormatDriveMap(const DriveMap& map) {
  std::string out = "# Ferrovan drive letters: letter, kind (mount, optical, folder), path\n";
  for (int i = 0; i < 26; ++i) {
    if (!map[i]) continue;
    out += static_cast<char>('A' + i);
    out += '\t';
    out += KindWord(map[i]->kind);
    out += '\t';
    out += Escape(map[i]->value);
    out += '\n';
    if (map[i]->kind == MapKind::Folder && map[i]->used) {
      out += static_cast<char>('A' + i);
      out += "\tused\t" + std::to_string(map[i]->used) + '\n';
    }
  }
  return out;
}

int LetterIndex(char letter) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return (u >= 'A' && u <= 'Z') ? u - 'A' : -1;
}

}  // namespace

// ---- the drive table -----------------------------------------------------------

struct LinuxDriveTable::Table {
  DriveMap map;
  bool map_changed = false;
  std::vector<MountEntry> mounts;                    // every mount, in mountinfo order
  std::array<std::optional<DriveEntry>, 26> drives;  // present drives by letter
  std::array<std::optional<MountEntry>, 26> mount_of;  // the mount behind each present drive
};

namespace {

// ---- block devices through udev -------------------------------------------------

struct UdevFree {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};

std::string Property(udev_device* d, const char* key) { return Text(udev_device_get_property_value(d, key)); }

BlockDevice FromUdev(udev_device* d) {
  BlockDevice b;
  b.name = Text(udev_device_get_sysname(d));
  const dev_t num = udev_device_get_devnum(d);
  b.major = major(num);
  b.minor = minor(num);
  // Without udev's database (a container) only the kernel's names tell.
  b.optical = Property(d, "ID_CDROM") == "1" || StartsWith(b.name, "sr");
  b.floppy = Property(d, "ID_DRIVE_FLOPPY") == "1" || StartsWith(b.name, "fd");
  // The removable flag belongs to the disk, not to its partitions.
  udev_device* disk = d;
  if (Text(udev_device_get_devtype(d)) == "partition")
    if (udev_device* parent = udev_device_get_parent_with_subsystem_devtype(d, "block", "disk")) disk = parent;
  b.removable = Text(udev_device_get_sysattr_value(disk, "removable")) == "1" || Property(d, "ID_BUS") == "usb";
  b.fs_type = Property(d, "ID_FS_TYPE");
  b.fs_uuid = Property(d, "ID_FS_UUID");
  // ID_FS_LABEL has its spaces replaced; the _ENC form keeps every byte.
  const std::string enc = Property(d, "ID_FS_LABEL_ENC");
  b.fs_label = enc.empty() ? Property(d, "ID_FS_LABEL") : DecodeUdevName(enc);
  b.probed = !b.fs_type.empty() || !b.fs_uuid.empty();
  return b;
}

class UdevBlockDevices : public BlockDevices {
 public:
  // A context per question: the table may be asked from any thread.
  std::optional<BlockDevice> ByNumber(unsigned ma, unsigned mi) override {
    std::unique_ptr<udev, UdevFree> u(udev_new());
    if (!u || ma == 0) return std::nullopt;
    std::unique_ptr<udev_device, UdevFree> d(udev_device_new_from_devnum(u.get(), 'b', makedev(ma, mi)));
    if (!d) return std::nullopt;
    return FromUdev(d.get());
  }
  std::optional<BlockDevice> ByName(const std::string& name) override {
    std::unique_ptr<udev, UdevFree> u(udev_new());
    if (!u || name.empty()) return std::nullopt;
    std::unique_ptr<udev_device, UdevFree> d(udev_device_new_from_subsystem_sysname(u.get(), "block", name.c_str()));
    if (!d) return std::nullopt;
    return FromUdev(d.get());
  }
  std::vector<BlockDevice> OpticalDrives() override {
    std::vector<BlockDevice> out;
    std::unique_ptr<udev, UdevFree> u(udev_new());
    if (!u) return out;
    std::unique_ptr<udev_enumerate, UdevFree> e(udev_enumerate_new(u.get()));
    if (!e || udev_enumerate_add_match_subsystem(e.get(), "block") < 0 || udev_enumerate_scan_devices(e.get()) < 0)
      return out;
    for (udev_list_entry* l = udev_enumerate_get_list_entry(e.get()); l; l = udev_list_entry_get_next(l)) {
      std::unique_ptr<udev_device, UdevFree> d(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(l)));
      if (!d || Text(udev_device_get_devtype(d.get())) != "disk") continue;
      BlockDevice b = FromUdev(d.get());
      if (b.optical) out.push_back(std::move(b));
    }
    std::sort(out.begin(), out.end(), [](const BlockDevice& a, const BlockDevice& b) { return a.name < b.name; });
    return out;
  }
};

class SysInfo {
 public:
  explicit SysInfo(BlockDevices& devices) : devices_(devices) {}

  std::vector<BlockDevice> OpticalDrives() const { return devices_.OpticalDrives(); }

  // The block device behind a mount: by its device number, else by the
  // device node it was mounted from.
  std::optional<BlockDevice> DeviceOf(const MountEntry& m) const {
    if (m.major != 0)
      if (auto d = devices_.ByNumber(m.major, m.minor)) return d;
    if (StartsWith(m.source, "/dev/")) {
      std::string real = RealPath(m.source);
      return devices_.ByName(Base(real.empty() ? m.source : real));
    }
    return std::nullopt;
  }

  static DriveType TypeOf(const MountEntry& m, const std::optional<BlockDevice>& dev) {
    const std::string kname = dev ? dev->name : std::string();
    if ((dev && dev->optical) || m.fstype == "iso9660" || m.fstype == "udf") return DriveType::CdRom;
    if (IsNetworkFs(m.fstype) || StartsWith(m.fstype, "nfs")) return DriveType::Remote;
    if (IsRamFs(m.fstype) || StartsWith(kname, "zram") || StartsWith(kname, "ram")) return DriveType::RamDisk;
    if (dev && (dev->floppy || dev->removable)) return DriveType::Removable;
    return DriveType::Fixed;
  }

  static std::string DevicePath(const MountEntry& m, const std::optional<BlockDevice>& dev) {
    if (StartsWith(m.source, "/dev/")) return m.source;
    return dev ? "/dev/" + dev->name : std::string();
  }

 private:
  BlockDevices& devices_;
};

}  // namespace

std::unique_ptr<BlockDevices> MakeUdevBlockDevices() { return std::make_unique<UdevBlockDevices>(); }

namespace {

bool SameDevice(const MountEntry& m, const BlockDevice& o) {
  if (o.major != 0 && m.major == o.major && m.minor == o.minor) return true;
  return m.source == "/dev/" + o.name;
}

// The mount that holds a folder: the longest mount point above it, among
// the mounts of its device when those can be told.
std::optional<MountEntry> ContainingMount(const std::vector<MountEntry>& mounts, const std::string& folder) {
  std::string real = RealPath(folder);
  if (real.empty()) return std::nullopt;
  struct stat st;
  const bool have_dev = ::stat(real.c_str(), &st) == 0;
  const MountEntry* best = nullptr;
  const MountEntry* best_dev = nullptr;
  for (const MountEntry& m : mounts) {
    if (!IsUnder(real, m.mount_point)) continue;
    if (!best || m.mount_point.size() >= best->mount_point.size()) best = &m;
    if (have_dev && major(st.st_dev) == m.major && minor(st.st_dev) == m.minor &&
        (!best_dev || m.mount_point.size() >= best_dev->mount_point.size()))
      best_dev = &m;
  }
  if (best_dev) return *best_dev;
  if (best) return *best;
  return std::nullopt;
}

}  // namespace

LinuxDriveTable::LinuxDriveTable(LinuxDriveTableConfig config)
    : config_(std::move(config)), devices_(config_.devices ? config_.devices : MakeUdevBlockDevices()) {}

// Looked up at each use: the user's folders are known only once the
// environment is settled, after the table may have been created.
std::string LinuxDriveTable::MapFile() const {
  return config_.map_file.empty() ? DriveMapFilePath() : config_.map_file;
}

LinuxDriveTable::Table LinuxDriveTable::Build() {
  Table t;
  t.map = ParseDriveMap(ReadSmallFile(MapFile()));
  t.mounts = ReadMountTable(config_.mountinfo);
  SysInfo sys(*devices_);
  const std::vector<BlockDevice> opticals = sys.OpticalDrives();

  // Mounts that make drives: the visible one per mount point (a later
  // mount hides an earlier one on the same point); discs in optical
  // drives belong to the optical drive's letter.
  std::vector<const MountEntry*> mounts;
  for (const MountEntry& m : t.mounts) {
    if (!IsDriveMount(m)) continue;
    bool optical = false;
    for (const BlockDevice& o : opticals) optical = optical || SameDevice(m, o);
    if (optical) continue;
    // Files bind-mounted into a container are not drives.
    if (!IsNetworkFs(m.fstype)) {
      struct stat st;
      if (::stat(m.mount_point.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) continue;
    }
    for (auto& seen : mounts)
      if (seen && seen->mount_point == m.mount_point) seen = nullptr;
    mounts.push_back(&m);
  }
  std::erase(mounts, nullptr);

  auto find_record = [&](MapKind kind, const std::string& value) -> int {
    for (int i = 0; i < 26; ++i)
      if (t.map[i] && t.map[i]->kind == kind && t.map[i]->value == value) return i;
    return -1;
  };
  std::array<bool, 26> present{};
  // A free letter: D..Z, then (only for floppy devices, first) A and B.
  auto take_letter = [&](bool floppy, MapRecord rec) -> int {
    std::vector<int> order;
    if (floppy) order = {0, 1};
    for (int i = 3; i < 26; ++i) order.push_back(i);
    for (int i : order)
      if (!t.map[i]) {
        t.map[i] = std::move(rec);
        t.map_changed = true;
        return i;
      }
    // Every letter is kept: take one whose mount point is not mounted now,
    // else the folder binding used least recently (a folder is bound again
    // when it is needed).
    for (int i : order)
      if (t.map[i]->kind == MapKind::Mount && !present[i]) {
        t.map[i] = std::move(rec);
        t.map_changed = true;
        return i;
      }
    const int lru = LeastRecentlyUsedFolder(t.map);
    if (lru >= 0) {
      t.map[lru] = std::move(rec);
      t.map_changed = true;
    }
    return lru;
  };

  // "/" is always C.
  if (!t.map[2] || t.map[2]->kind != MapKind::Mount || t.map[2]->value != "/") {
    t.map[2] = MapRecord{MapKind::Mount, "/"};
    t.map_changed = true;
  }
  // Letters already kept first, so that a new drive never takes the letter
  // of one that is present.
  for (const MountEntry* m : mounts) {
    int i = find_record(MapKind::Mount, m->mount_point);
    if (i >= 0) present[i] = true;
  }
  for (const BlockDevice& o : opticals) {
    int i = find_record(MapKind::Optical, "/dev/" + o.name);
    if (i >= 0) present[i] = true;
  }
  for (const MountEntry* m : mounts) {
    int i = find_record(MapKind::Mount, m->mount_point);
    if (i < 0) i = take_letter(StartsWith(Base(m->source), "fd"), {MapKind::Mount, m->mount_point});
    if (i < 0) continue;
    present[i] = true;
    DriveEntry d;
    d.letter = static_cast<char>('A' + i);
    d.source = DriveSource::Mount;
    const auto dev = sys.DeviceOf(*m);
    d.type = SysInfo::TypeOf(*m, dev);
    d.root = m->mount_point;
    d.device = SysInfo::DevicePath(*m, dev);
    d.fstype = m->fstype;
    t.drives[i] = d;
    t.mount_of[i] = *m;
  }
  for (const BlockDevice& o : opticals) {
    const std::string dev = "/dev/" + o.name;
    int i = find_record(MapKind::Optical, dev);
    if (i < 0) i = take_letter(false, {MapKind::Optical, dev});
    if (i < 0) continue;
    present[i] = true;
    DriveEntry d;
    d.letter = static_cast<char>('A' + i);
    d.source = DriveSource::Optical;
    d.type = DriveType::CdRom;
    d.device = dev;
    // The disc's mount point is looked up now, each time.
    for (const MountEntry& m : t.mounts)
      if (SameDevice(m, o)) {
        d.root = m.mount_point;
        d.fstype = m.fstype;
        t.mount_of[i] = m;
      }
    t.drives[i] = d;
  }
  for (int i = 0; i < 26; ++i) {
    if (!t.map[i] || t.map[i]->kind != MapKind::Folder) continue;
    DriveEntry d;
    d.letter = static_cast<char>('A' + i);
    d.source = DriveSource::Binding;
    d.root = t.map[i]->value;
    if (IsDir(d.root)) {
      if (auto host = ContainingMount(t.mounts, d.root)) {
        const auto dev = sys.DeviceOf(*host);
        d.type = SysInfo::TypeOf(*host, dev);
        d.fstype = host->fstype;
        d.device = SysInfo::DevicePath(*host, dev);
        t.mount_of[i] = *host;
      } else {
        d.type = DriveType::Fixed;
      }
    } else {
      d.type = DriveType::NoRootDir;
    }
    t.drives[i] = d;
  }
  if (t.map_changed) {
    std::string err;
    SaveMap(t, err);  // letters still work for this run when the file cannot be written
  }
  return t;
}

namespace {

// Changes to the map are read-modify-write: one process at a time (several
// adds may bind folders at once). Best effort: without a lock file the
// change still goes through.
std::unique_ptr<FileLock> LockMapFile(const std::string& map_file) {
  std::string err;
  const std::string dir = DirName(map_file);
  if (!dir.empty()) Platform().files->CreateDirs(dir, err);
  return Platform().files->TakeLock(map_file + ".lock", LockKind::Exclusive, 10000, {}, err);
}

}  // namespace

bool LinuxDriveTable::SaveMap(const Table& t, std::string& err) {
  FileSystem& fs = *Platform().files;
  std::string dir = DirName(MapFile());
  if (!dir.empty() && !fs.CreateDirs(dir, err)) return false;
  return fs.WriteFileAtomic(MapFile(), FormatDriveMap(t.map), err);
}

std::vector<DriveEntry> LinuxDriveTable::List() {
  Table t = Build();
  std::vector<DriveEntry> out;
  for (auto& d : t.drives)
    if (d) out.push_back(*d);
  return out;
}

std::optional<DriveEntry> LinuxDriveTable::Find(char letter) {
  int i = LetterIndex(letter);
  if (i < 0) return std::nullopt;
  return Build().drives[i];
}

namespace {

struct RawVolume {
  bool found = false;
  std::string label, uuid;
};

RawVolume ProbeDevice([[maybe_unused]] const std::string& path) {
  RawVolume v;
#ifdef FERROVAN_HAVE_BLKID
  blkid_probe pr = blkid_new_probe_from_filename(path.c_str());
  if (!pr) return v;
  blkid_probe_enable_superblocks(pr, 1);
  blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
  if (blkid_do_safeprobe(pr) == 0) {
    const char* data = nullptr;
    std::size_t len = 0;
    v.found = true;
    if (blkid_probe_lookup_value(pr, "LABEL", &data, &len) == 0 && data) v.label = data;
    if (blkid_probe_lookup_value(pr, "UUID", &data, &len) == 0 && data) v.uuid = data;
  }
  blkid_free_probe(pr);
#endif
  return v;
}

}  // namespace

std::optional<MountEntry> LinuxDriveTable::MountOf(const Table& t, const DriveEntry& d) {
  int i = d.letter - 'A';
  return (i >= 0 && i < 26) ? t.mount_of[i] : std::nullopt;
}

// A bound folder is a volume of its own: the checks before a catalogued file
// is opened must tell two folders on one disk apart. The serial is FNV-1a
// (32 bits) over the filesystem's id (4 bytes, low byte first) followed by
// the folder's inode number (8 bytes, low byte first), as eight hex digits.
// The filesystem's id is its own serial (from its UUID, else the kernel's
// filesystem id) rather than st_dev, which changes with the order disks are
// plugged in and, on btrfs, with the order subvolumes are mounted.
std::string FolderSerial(std::uint32_t volume_id, std::uint64_t inode) {
  std::uint32_t h = 2166136261u;
  auto feed = [&h](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      h ^= static_cast<std::uint8_t>(v >> (8 * i));
      h *= 16777619u;
    }
  };
  feed(volume_id, 4);
  feed(inode, 8);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", h);
  return buf;
}

bool LinuxDriveTable::Volume(char letter, DriveVolume& out) {
  out = {};
  int i = LetterIndex(letter);
  if (i < 0) return false;
  Table t = Build();
  const auto& d = t.drives[i];
  if (!d || d->root.empty() || d->type == DriveType::NoRootDir) return false;
  struct statvfs vfs;
  if (::statvfs(d->root.c_str(), &vfs) != 0) return false;
  out.max_component_length = static_cast<std::uint32_t>(vfs.f_namemax);

  // The filesystem's label and uuid: what udev probed, else the device itself.
  RawVolume raw;
  if (auto m = MountOf(t, *d)) {
    if (auto dev = SysInfo(*devices_).DeviceOf(*m)) {
      if (dev->probed) {
        raw.found = true;
        raw.label = dev->fs_label;
        raw.uuid = dev->fs_uuid;
      } else if (config_.probe_devices) {
        raw = ProbeDevice(config_.dev_root + "/" + dev->name);
      }
    }
  }
  std::string serial = SerialTextFromUuid(raw.uuid, d->fstype);
  if (serial.empty()) {
    // No device id: the filesystem id the kernel reports, folded to 32 bits.
    const std::uint64_t fsid = vfs.f_fsid;
    serial = SerialText(static_cast<std::uint32_t>(fsid ^ (fsid >> 32)));
  }
  if (d->source != DriveSource::Binding) {
    out.label = LabelToCp932(raw.label);
    out.serial = serial;
    return true;
  }
  struct stat st;
  if (::stat(d->root.c_str(), &st) != 0) return false;
  std::uint32_t volume_id = static_cast<std::uint32_t>(std::strtoul(serial.c_str(), nullptr, 16));
  if (volume_id == 0) {
    const std::uint64_t dev = st.st_dev;
    volume_id = static_cast<std::uint32_t>(dev ^ (dev >> 32));
  }
  out.label = LabelToCp932(Base(d->root));
  out.serial = FolderSerial(volume_id, st.st_ino);
  return true;
}

namespace {

bool StatVfsOf(LinuxDriveTable& drives, char letter, struct statvfs& vfs) {
  auto d = drives.Find(letter);
  if (!d || d->root.empty() || d->type == DriveType::NoRootDir) return false;
  return ::statvfs(d->root.c_str(), &vfs) == 0;
}

std::uint64_t UnitOf(const struct statvfs& v) { return v.f_frsize ? v.f_frsize : v.f_bsize; }

}  // namespace

std::int32_t LinuxDriveTable::ClusterSize(char letter) {
  struct statvfs vfs;
  if (!StatVfsOf(*this, letter, vfs)) return 0;
  std::uint64_t unit = UnitOf(vfs);
  return unit > INT32_MAX ? 0 : static_cast<std::int32_t>(unit);
}

double LinuxDriveTable::FreeSpace(char letter) {
  struct statvfs vfs;
  if (!StatVfsOf(*this, letter, vfs)) return -1.0;
  return static_cast<double>(vfs.f_bfree) * static_cast<double>(UnitOf(vfs));
}


bool LinuxDriveTable::Eject(char letter, std::string& err) {
  auto d = Find(letter);
  if (!d || d->source != DriveSource::Optical) {
    err = std::string("drive ") + letter + ": is not an optical drive";
    return false;
  }
  if (!config_.run_eject) return true;
  return TheEjector().Eject(d->device, d->root, err);
}

DriveEdit LinuxDriveTable::Bind(char letter, const std::string& folder, std::string& err) {
  int i = LetterIndex(letter);
  if (i < 0) {
    err = std::string("'") + letter + "' is not a drive letter (A to Z)";
    return DriveEdit::Refused;
  }
  const char L = static_cast<char>('A' + i);
  std::string real = RealPath(folder);
  if (real.empty() || !IsDir(real)) {
    err = "folder '" + folder + "' does not exist or is not a folder";
    return DriveEdit::Refused;
  }
  const auto map_lock = LockMapFile(MapFile());
  Table t = Build();
  if (t.map[i]) {
    const char* what = t.map[i]->kind == MapKind::Folder ? "bound to" : t.drives[i] ? "in use by" : "kept for";
    err = std::string("drive ") + L + ": is " + what + " " + t.map[i]->value;
    return DriveEdit::Refused;
  }
  t.map[i] = MapRecord{MapKind::Folder, real, NextUse(t.map)};
  if (!SaveMap(t, err)) {
    err = "cannot write the drive map " + MapFile() + ": " + err;
    return DriveEdit::WriteFailed;
  }
  return DriveEdit::Done;
}

DriveEdit LinuxDriveTable::Unbind(char letter, std::string& err) {
  int i = LetterIndex(letter);
  if (i < 0) {
    err = std::string("'") + letter + "' is not a drive letter (A to Z)";
    return DriveEdit::Refused;
  }
  const char L = static_cast<char>('A' + i);
  if (L == 'C') {
    err = "drive C: is the root filesystem, not a folder binding";
    return DriveEdit::Refused;
  }
  const auto map_lock = LockMapFile(MapFile());
  Table t = Build();
  if (!t.map[i]) {
    err = std::string("drive ") + L + ": is not bound";
    return DriveEdit::Refused;
  }
  if (t.map[i]->kind != MapKind::Folder && t.drives[i]) {
    err = std::string("drive ") + L + ": is " + t.map[i]->value + ", not a folder binding";
    return DriveEdit::Refused;
  }
  t.map[i].reset();
  if (!SaveMap(t, err)) {
    err = "cannot write the drive map " + MapFile() + ": " + err;
    return DriveEdit::WriteFailed;
  }
  return DriveEdit::Done;
}

char LinuxDriveTable::LetterForFolder(const std::string& folder, std::string& err) {
  std::string real = RealPath(folder);
  if (real.empty() || !IsDir(real)) {
    err = "folder '" + folder + "' does not exist or is not a folder";
    return 0;
  }
  const auto map_lock = LockMapFile(MapFile());
  Table t = Build();
  for (int i = 0; i < 26; ++i)
    if (t.drives[i] && t.drives[i]->source != DriveSource::Binding && !t.drives[i]->root.empty() &&
        RealPath(t.drives[i]->root) == real)
      return static_cast<char>('A' + i);
  auto bind = [&](int i) -> char {
    t.map[i] = MapRecord{MapKind::Folder, real, NextUse(t.map)};
    if (!SaveMap(t, err)) {
      err = "cannot write the drive map " + MapFile() + ": " + err;
      return 0;
    }
    return static_cast<char>('A' + i);
  };
  // Its own binding, now the most recently used.
  for (int i = 0; i < 26; ++i)
    if (t.map[i] && t.map[i]->kind == MapKind::Folder && t.map[i]->value == real) return bind(i);
  // New bindings take letters from Z down, leaving the low letters to mounts;
  // with none free, the binding used least recently gives its letter up.
  for (int i = 25; i >= 3; --i)
    if (!t.map[i]) return bind(i);
  const int lru = LeastRecentlyUsedFolder(t.map);
  if (lru >= 0) return bind(lru);
  err = "no free drive letter for '" + folder + "'";
  return 0;
}

void LinuxDriveTable::NoteUsed(char letter) {
  const int i = LetterIndex(letter);
  if (i < 0) return;
  const auto map_lock = LockMapFile(MapFile());
  DriveMap map = ParseDriveMap(ReadSmallFile(MapFile()));
  if (!map[i] || map[i]->kind != MapKind::Folder) return;
  map[i]->used = NextUse(map);
  std::string err;
  Platform().files->WriteFileAtomic(MapFile(), FormatDriveMap(map), err);  // best effort: only the order of reuse
}

}  // namespace fv
