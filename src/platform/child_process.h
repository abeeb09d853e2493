#pragma once
// Running a helper program of our own: bytes in on its standard input, its
// standard output back, with a time limit. The program is started directly
// with its arguments, never through a shell. Usable from any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fv {

struct ChildResult {
  bool started = false;
  bool timed_out = false;  // killed after the time limit
  bool crashed = false;    // ended by a signal
  bool overflow = false;   // wrote more than the output limit (killed)
  int exit_code = -1;      // when it ended normally
  std::string out;         // standard output (standard error is dropped)
  std::string err;         // why it could not be started
};

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                     int timeout_ms, std::size_t max_output);

}  // namespace fv
