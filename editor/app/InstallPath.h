// The installation folder the editor finds its data in, read as the application starts.
#pragma once

// Fills InstallPath with the value "Path" of HKEY_LOCAL_MACHINE\SOFTWARE\Kestrow\VXLR as it stands and
// makes that folder the current directory. A missing key or value, one that is not a text or one of more
// than 128 bytes with its terminating zero leaves InstallPath empty and the current directory as it was;
// nothing is reported.
void LoadInstallPath();
