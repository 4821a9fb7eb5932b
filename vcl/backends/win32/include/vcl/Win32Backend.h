// The backend on the real Windows API: native windows, the shell's drops and GDI text.
#pragma once

#include <vcl/Backend.h>

// The backend for InstallBackend; its windows belong to the executable's module.
std::unique_ptr<Backend> CreateWin32Backend();
