/*
 * Frames a later start's request as a header, two length-prefixed fields and an end line. It
 * decodes such frames from a buffer that may still be growing, telling a partial message apart
 * from foreign or oversized data. AbsoluteArgumentPath turns a start's argument, possibly a local
 * file URI, into an absolute path. The other helpers read the working folder, the activation token
 * and the socket path.
 */
#include "platform/instance_channel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/text.h"

namespace fv {

namespace {

constexpr std::string_view kHeader = "FVHANDOFF 1\n";
constexpr std::string_view kEnd = "end\n";

// Writes "<key> <size>\n<value>\n": key "file" with value "/a" gives "file 2\n/a\n".
void PutField(std::string& out, std::string_view key, const std::string& value) {
  out.append(key);
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// Reads "<key> <n>\n" + n bytes + "\n" at pos.
DecodeResult TakeField(std::string_view data, std::size_t& pos, std::string_view key, std::string& value) {
  const std::string_view rest = data.substr(pos);
  const std::string label = std::string(key) + " ";
  const std::size_t k = std::min(rest.size(), label.size());
  // Only as much of the label as has arrived is compared, so a cut-off key is Incomplete, while a
  // wrong byte is Invalid at once.
  if (rest.substr(0, k) != std::string_view(label).substr(0, k)) return DecodeResult::Invalid;
  if (rest.size() <= label.size()) return DecodeResult::Incomplete;
  std::size_t i = label.size();
  std::size_t n = 0;
  int digits = 0;
  for (; i < rest.size() && rest[i] != '\n'; ++i, ++digits) {
    // Six digits cap n at 999999, so it cannot overflow. A value over kMaxInstanceMessage is
    // refused once the line ends.
    if (rest[i] < '0' || rest[i] > '9' || digits >= 6) return DecodeResult::Invalid;
    n = n * 10 + static_cast<std::size_t>(rest[i] - '0');
  }
  if (i == rest.size()) return DecodeResult::Incomplete;
  if (digits == 0 || n > kMaxInstanceMessage) return DecodeResult::Invalid;
  ++i;  // the line break after the length
  if (rest.size() < i + n + 1) return DecodeResult::Incomplete;
  if (rest[i + n] != '\n') return DecodeResult::Invalid;
  value.assign(rest.substr(i, n));
  pos += i + n + 1;
  return DecodeResult::Complete;
}

}  // namespace

std::string EncodeInstanceRequest(const InstanceRequest& r) {
  std::string out(kHeader);
  PutField(out, "file", r.file);
  PutField(out, "token", r.activation_token);
  out.append(kEnd);
  return out;
}

DecodeResult DecodeInstanceRequest(std::string_view data, InstanceRequest& out) {
  // A prefix of the header is worth waiting for; anything else is not ours.
  const std::size_t head = std::min(data.size(), kHeader.size());
  if (data.substr(0, head) != kHeader.substr(0, head)) return DecodeResult::Invalid;
  // Turns Incomplete into Invalid once the data exceeds kMaxInstanceMessage, so a sender that
  // never finishes cannot make the buffer grow without end.
  const auto limited = [&](DecodeResult r) {
    return r == DecodeResult::Incomplete && data.size() > kMaxInstanceMessage ? DecodeResult::Invalid : r;
  };
  if (data.size() < kHeader.size()) return DecodeResult::Incomplete;
  std::size_t pos = kHeader.size();
  InstanceRequest r;
  if (DecodeResult d = TakeField(data, pos, "file", r.file); d != DecodeResult::Complete) return limited(d);
  if (DecodeResult d = TakeField(data, pos, "token", r.activation_token); d != DecodeResult::Complete)
    return limited(d);
  const std::string_view tail = data.substr(pos, kEnd.size());
  if (tail != kEnd.substr(0, tail.size())) return DecodeResult::Invalid;
  if (tail.size() < kEnd.size()) return limited(DecodeResult::Incomplete);
  // Only a whole path is taken: a relative one would be read against the
  // running instance's folder, which is not the one the user meant.
  if (!r.file.empty() && r.file[0] != '/') return DecodeResult::Invalid;
  if (r.file.find('\0') != std::string::npos) return DecodeResult::Invalid;
  out = std::move(r);
  return DecodeResult::Complete;
}

namespace {

// "file:///a%20b" or "file://localhost/a%20b" to "/a b"; anything else as
// it is.
std::string LocalFileUri(const std::string& arg) {
  std::string rest;
  for (const char* prefix : {"file:///", "file://localhost/"})
    if (arg.rfind(prefix, 0) == 0) rest = arg.substr(std::string_view(prefix).size() - 1);
  if (rest.empty()) return arg;
  return text::PercentDecode(rest);
}

}  // namespace

std::string AbsoluteArgumentPath(const std::string& arg_in, const std::string& cwd) {
  const std::string arg = LocalFileUri(arg_in);
  if (arg.empty()) return arg;
  // Without a working folder a relative name is left to the caller's own.
  if (arg[0] != '/' && cwd.empty()) return arg;
  const std::string joined = arg[0] == '/' ? arg : cwd + "/" + arg;
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The <= takes the part after the last slash too. "/x//./y" splits into "", "x", "", ".", "y";
  // keeping x and y gives "/x/y".
  while (i <= joined.size()) {
    const std::size_t slash = std::min(joined.find('/', i), joined.size());
    const std::string part = joined.substr(i, slash - i);
    if (!part.empty() && part != ".") parts.push_back(part);
    i = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // When every part is dropped, as for "/" or "/./", the result is the root.
  return out.empty() ? "/" : out;
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    // The buffer doubles from 4096 bytes only on ERANGE, up to 2 MiB; any other failure gives an
    // empty string.
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string StartActivationToken() {
  // The Wayland token is tried before the X11 startup id, and a variable set to an empty value
  // counts as unset.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

std::string InstanceChannelPath(const std::string& runtime_dir, const std::string& name) {
  return runtime_dir + "/" + name + ".sock";
}

}  // namespace fv
