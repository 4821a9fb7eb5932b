// The backend on the real Windows API: native windows, the shell's drops and GDI text.
#pragma once

#include "vcl/Backend.h"

// The backend a Windows process runs on unless another is installed.
std::unique_ptr<Backend> CreateWin32Backend();
