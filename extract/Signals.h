// How a converting process takes signals: one that ends it first removes the temporary files of
// the outputs being written; a closed pipe or a file-size limit becomes a failed write instead
// of ending it.
#pragma once

namespace extract {

void HandleSignals();

} // namespace extract
