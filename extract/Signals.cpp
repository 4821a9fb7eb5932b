#include "extract/Signals.h"

#include "extract/SafeOutput.h"

#include <crt/process.h>

namespace extract {

void HandleSignals() { crt::handleEndingSignals(&SafeOutput::RemoveTemporaries); }

} // namespace extract
