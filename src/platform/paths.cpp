/*
 * Resolves the per-user config, data and runtime folders from the XDG variables, with fallbacks
 * under the home folder, and builds the program's file paths inside them; it also finds the
 * running program's folder through /proc.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace fv {

// HOME wins when set and non-empty, then the password entry of the real user id, then /tmp when
// that lookup fails.
static std::string Home() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/tmp";
}

static std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // Relative values are invalid by the XDG rules and are ignored.
  if (v && *v == '/') return v;
  return fallback;
}

std::string UserConfigDir() { return EnvOr("XDG_CONFIG_HOME", Home() + "/.config"); }
std::string UserDataDir() { return EnvOr("XDG_DATA_HOME", Home() + "/.local/share"); }
std::string UserRuntimeDir() {
  return EnvOr("XDG_RUNTIME_DIR", "/tmp/ferrovan-" + std::to_string(getuid()));
}

std::string SettingsFilePath() { return UserConfigDir() + "/Quillmarsh/Ferrovan.conf"; }
std::string DriveMapFilePath() { return UserConfigDir() + "/Quillmarsh/Ferrovan.drives"; }
std::string ProgramDataDir() { return UserDataDir() + "/Quillmarsh/Ferrovan"; }

std::string ProgramDir() {
  char buf[4096];
  // One byte is held back because readlink does not terminate the text; exactly n bytes are
  // copied.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace fv
