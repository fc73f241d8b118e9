// The controller family an OS file is meant for, as the dialog derives it from the file's
// information (target-type text). It decides the boot loader's identification byte, the flash
// time-out, the memory-card file name and whether a memory-card transfer is offered.
#pragma once

enum class OsTargetType { None, ZtPlc, Cpu383, Lm5r341, Lm5r342 };
