// ferrovan-metafile: reads a metafile ("wmf" or "emf") on standard input
// and writes it as SVG text on standard output. The exit status is 0 or
// the reason of the failure (MetafileFailure). The picture loader runs it
// as a child process so that a damaged file never ends the program itself.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "metafile/metafile_svg.h"

namespace {

void Limit(int resource, rlim_t value) {
  rlimit l{value, value};
  setrlimit(resource, &l);
}

}  // namespace

int main() {
  // No core files of a crash, bounded time and memory, and no folder of the
  // user's to write into.
  Limit(RLIMIT_CORE, 0);
  Limit(RLIMIT_CPU, 20);
  Limit(RLIMIT_AS, rlim_t{2} * 1024 * 1024 * 1024);
  if (chdir("/") != 0) return static_cast<int>(fv::MetafileFailure::Damaged);

  std::string bytes;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
    bytes.append(buf, n);
    if (bytes.size() > fv::kMaxMetafileBytes) return static_cast<int>(fv::MetafileFailure::TooLarge);
  }
  std::string svg;
  const fv::MetafileFailure f = fv::ConvertMetafileToSvg(bytes, &svg);
  if (f != fv::MetafileFailure::None) return static_cast<int>(f);
  if (std::fwrite(svg.data(), 1, svg.size(), stdout) != svg.size() || std::fflush(stdout) != 0)
    return static_cast<int>(fv::MetafileFailure::Damaged);
  return 0;
}
