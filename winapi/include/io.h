// The length of an open file by its descriptor, as the Windows C runtime has it.
#pragma once

// -1 when the descriptor is not an open file.
long filelength(int fd);
