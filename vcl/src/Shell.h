// Where the shell calls that forms make (DragAcceptFiles) reach the library's windows: on Linux
// the stand-ins need to be told how; the real shell on Windows needs nothing.
#pragma once

// Called when a backend is installed; harmless more than once.
void ConnectShell();
