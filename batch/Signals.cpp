#include "batch/Signals.h"

#include "batch/SafeOutput.h"

#include <crt/process.h>

namespace batch {

void HandleSignals() { crt::handleEndingSignals(&SafeOutput::RemoveTemporaries); }

} // namespace batch
