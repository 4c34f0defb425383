// Where the registry's two parts live. The current user's part persists in a file of the user's
// configuration folder; the local machine's part comes from a file of the installation, written back
// there when values change. Files are replaced whole (temporary file, then rename); a damaged file is
// reported on stderr and ignored.
#pragma once

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/vexillor/registry, or $HOME/.config/vexillor/registry; empty when neither is set.
std::string DefaultUserRegistryFile();

// Attaches the local machine's part to `path` and reads it now (a missing file gives an empty part).
// Until this is called the file named by VX_MACHINE_REGISTRY is used, if any.
void SetMachineRegistryFile(const std::string& path);
// The same for the current user's part, which otherwise uses DefaultUserRegistryFile(). In a test run
// (VX_TEST set) neither part touches a file unless it is attached with these functions.
void SetUserRegistryFile(const std::string& path);

}  // namespace platform
