// The serial OS transfer of an OS command: the boot loader on a port, the records with their
// acknowledgements and the flash phase, printed as the Download program shows them, with a final
// message for every failure. No FlashNotice window: the tool runs without one.
#pragma once

#include "OsFileLoad.h"
#include "ProgressDisplay.h"

#include <string>

// True when the controller reported its flash programmed.
bool RunSerialTransfer(LoadedOsFile& file, const std::string& port, WORD language, ProgressDisplay& display);
