// Which font and text-database files may go to the Lumen panel: the content tests a chosen file
// must pass, and the size rule of a download (the panel holds at most two large fonts). Plain
// file reading, no windows.
#pragma once

#include <targetpages/rq601/visualisation_group.h>

#include <string>

// What is wrong with a chosen file; None when it may be used.
enum class PanelFileProblem {
    None,
    WrongExtension, // not ".xft" / ".xtd"
    CannotOpen,
    TooShort, // shorter than the bytes the test looks at
    WrongContent,
};

// A font file ends in ".xft" (any case) and holds at least 100 bytes, with 0x03 at byte 1,
// 'C' at byte 6 and '2' at byte 35.
PanelFileProblem CheckFontFile(const std::string& path);
// A text database ends in ".xtd" (any case), holds at least 4 bytes, and its last four bytes
// equal its first four.
PanelFileProblem CheckTextDatabase(const std::string& path);

// Fonts above this many bytes count as large.
inline constexpr long LargeFontBytes = 5000;
// The size and block fields of the packets are 16 bits wide.
inline constexpr long LargestPanelFileBytes = 65535;

// The size rule: fonts 1 to 4 count 8 when larger than 5000 bytes, else 2, nothing when their
// size cannot be read; a total above 20 is too much.
int FontSizeWeight(const PanelFiles& files);
bool TooManyLargeFonts(const PanelFiles& files);

// The first of slots 1 to 5 whose file is larger than the packets can carry, or 0 when none is.
int FirstOversizedSlot(const PanelFiles& files);

// Slots that hold a file to send: not "Default"/"None" and not empty.
bool SlotHoldsFile(const PanelFiles& files, int slot);
// The next slot after `slot` that holds a file, or FileSlotCount when none follows.
int NextFileSlot(const PanelFiles& files, int slot);

// Whether any of slots 1 to 5 holds a file to send.
bool AnyFileToSend(const PanelFiles& files);

// The size of a file, or -1 when it cannot be read.
long FileSizeOf(const std::string& path);
