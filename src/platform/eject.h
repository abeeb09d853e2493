#pragma once
// Ejecting the disc of an optical drive. The default runs the system's
// `eject` program (no shell); the GUI installs one that asks udisks2 over
// D-Bus and falls back to the program.

#include <string>

namespace fv {

class Ejector {
 public:
  virtual ~Ejector() = default;
  // Unmounts what is mounted from device (mount_point, may be empty) and
  // ejects its disc. False with err (UTF-8) when the disc stays in.
  virtual bool Eject(const std::string& device, const std::string& mount_point, std::string& err) = 0;
};

// Runs `eject DEVICE` and reports its exit status and error output.
class CommandEjector : public Ejector {
 public:
  bool Eject(const std::string& device, const std::string& mount_point, std::string& err) override;
};

// The ejector in use (never null) and its replacement (nullptr restores the
// default).
Ejector& TheEjector();
void SetEjector(Ejector* e);

}  // namespace fv
