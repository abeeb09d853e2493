#pragma once
// A later start of the program hands its request to the instance that
// runs: the file it was given (if any) and the token that lets the running
// window come to the front. The message is a small framed text; the
// channel that carries it is a platform service (qt_instance_channel.h).

#include <functional>
#include <string>
#include <string_view>

namespace fv {

struct InstanceRequest {
  // Absolute path of the catalog to open, the file name's bytes as they
  // are; empty: only bring the window to the front.
  std::string file;
  // The desktop's activation token of the later start (Wayland
  // XDG_ACTIVATION_TOKEN or X11 DESKTOP_STARTUP_ID); may be empty.
  std::string activation_token;
  bool operator==(const InstanceRequest&) const = default;
};

// "FVHANDOFF 1\n", then "file <n>\n" + n bytes + "\n", "token <n>\n" + n
// bytes + "\n", then "end\n". Lengths in decimal bytes, so a name may hold
// any byte, a line break too.
std::string EncodeInstanceRequest(const InstanceRequest& r);

enum class DecodeResult { Complete, Incomplete, Invalid };
// Reads one message from the start of data. Incomplete: more bytes may
// finish it. Invalid: not a message of this program, a relative path, a
// field that is too long, or more than kMaxInstanceMessage bytes.
DecodeResult DecodeInstanceRequest(std::string_view data, InstanceRequest& out);
inline constexpr std::size_t kMaxInstanceMessage = 64 * 1024;

// The argument of a start made absolute against the start's working
// folder: "." parts and repeated slashes go, ".." stays (it may lead
// through a link). A local "file://" address becomes its path; other bytes
// are kept as they are. Without a working folder (cwd empty) a relative
// argument is returned unchanged.
std::string AbsoluteArgumentPath(const std::string& arg, const std::string& cwd);
// The working folder of this process; empty when it cannot be read.
std::string CurrentFolder();
// The activation token the desktop gave this start (see InstanceRequest).
std::string StartActivationToken();

// The socket beside the single-instance lock: <runtime_dir>/<name>.sock.
std::string InstanceChannelPath(const std::string& runtime_dir, const std::string& name);

class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;
  // The running instance: takes requests of later starts. False (err set)
  // when it cannot; the program then runs without taking them.
  virtual bool Listen(std::function<void(const InstanceRequest&)> on_request, std::string& err) = 0;
  // A later start: hands the request to the running instance. False when
  // no instance took it within timeout_ms. Blocks; needs no event loop.
  virtual bool Send(const InstanceRequest& r, int timeout_ms) = 0;
};

}  // namespace fv
