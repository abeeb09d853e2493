/*
 * Runs the system's eject program on a device without a shell and turns its exit status and last
 * error line into the result. TheEjector returns the installed replacement, or else a
 * CommandEjector kept for the whole run.
 */
#include "platform/eject.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace fv {

bool CommandEjector::Eject(const std::string& device, const std::string&, std::string& err) {
  if (device.empty()) {
    err = "the drive has no device";
    return false;
  }
  int pipefd[2];
  // O_CLOEXEC keeps both pipe ends out of the child except as descriptor 2, made by dup2. Closing
  // the write end in the parent right after the spawn then lets the read loop see end of file once
  // eject exits.
  if (::pipe2(pipefd, O_CLOEXEC) != 0) {
    err = std::strerror(errno);
    return false;
  }
  std::string prog = "eject", dev = device;
  char* argv[] = {prog.data(), dev.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "eject", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(pipefd[1]);
  if (rc != 0) {
    ::close(pipefd[0]);
    err = std::string("cannot run eject: ") + std::strerror(rc);
    return false;
  }
  std::string out;
  char buf[512];
  for (;;) {
    ssize_t n = ::read(pipefd[0], buf, sizeof buf);
    if (n > 0) {
      // Output beyond about 4096 bytes is still read, so the child never blocks on a full pipe,
      // but it is dropped.
      if (out.size() < 4096) out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipefd[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Only the last non-empty line becomes err: "a\nb\n" gives "b".
  if (auto nl = out.rfind('\n'); nl != std::string::npos) out.erase(0, nl + 1);
  err = out.empty() ? "eject failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")"
                    : out;
  return false;
}

namespace {
Ejector* g_ejector = nullptr;
}

Ejector& TheEjector() {
  static CommandEjector fallback;
  return g_ejector ? *g_ejector : fallback;
}

void SetEjector(Ejector* e) { g_ejector = e; }

}  // namespace fv
