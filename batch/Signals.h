// How a converting process takes the signals and events that end it: the temporary files of
// the outputs being written are removed first; a closed pipe or a file-size limit becomes a
// failed write instead of ending it.
#pragma once

namespace batch {

void HandleSignals();

} // namespace batch
