#include "Shell.h"

// The real DragAcceptFiles marks the native window itself, and the shell posts WM_DROPFILES to it.
void ConnectShell() {}
