#pragma once
// Ejecting through udisks2 on the system bus, the way the desktop does it
// for the user: unmount the disc's filesystem, then eject its drive. Where
// udisks2 cannot be reached, the `eject` program does it.

#include "platform/eject.h"

namespace fv {

class DbusEjector : public Ejector {
 public:
  // On the window's thread the tray is waited for on a thread of its own,
  // with the window answering meanwhile.
  bool Eject(const std::string& device, const std::string& mount_point, std::string& err) override;

 private:
  bool EjectHere(const std::string& device, const std::string& mount_point, std::string& err);
  CommandEjector fallback_;
};

// Installs a process-wide DbusEjector as TheEjector().
void InstallDbusEjector();

}  // namespace fv
