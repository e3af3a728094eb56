/*
 * Builds the operator's text for a port error from its path and error number: PortOpenError picks
 * a permission, in-use, absent or generic text by the number, and PortLostError reports a port
 * that failed while open.
 */
#include "devices/TPortError.h"

#include <cerrno>
#include <cstring>

namespace {

std::string SystemText(int error) { return std::strerror(error); }

}  // namespace

TPortError PortOpenError(const std::string& Path, int Errno, const char* Group,
                         const std::string& Holder) {
  std::string text;
  // EBUSY and ETIMEDOUT both count as the port being in use, and an empty Holder reads as "another
  // program".
  switch (Errno) {
    case EACCES:
    case EPERM:
      text = "No permission to open " + Path + ". Add your user to the group \"" + Group +
             "\" (sudo usermod -aG " + Group + " $USER), then log out and in again.";
      break;
    case EBUSY:
    case ETIMEDOUT:
      text = Path + " is in use by " + (Holder.empty() ? "another program" : Holder) +
             ". Close that program, or choose another port.";
      break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      text = Path + " is not there. Plug the adapter in, or choose another port.";
      break;
    default:
      // Any other number falls back on strerror's text for it.
      text = "Cannot open " + Path + ": " + SystemText(Errno) + ".";
  }
  return {Errno, text};
}

TPortError PortLostError(const std::string& Path, int Errno) {
  return {Errno, Path + " stopped answering (" + SystemText(Errno) +
                     "); it was closed. Plug the adapter in again; the next keying opens it."};
}
