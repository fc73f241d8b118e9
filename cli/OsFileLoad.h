// An OS file as the OS commands use it: loaded and described as the Download dialog does
// (target type, version, parts), checked line by line, and judged fit to be sent.
#pragma once

#include "DownloadRules.h"
#include "OsFileCheck.h"
#include "OsImage.h"
#include "ProgressDisplay.h"

#include <string>

struct LoadedOsFile {
    OsImage image;
    FileInfoDisplay info; // the dialog's file-information text, target type, single part
    std::string targetTypeText; // the information block's target-type text; empty without one
    OsFileFindings findings;
};

// Loads and describes the file; on failure prints the program's status text and the reason.
bool LoadOsFile(const std::string& path, WORD language, LoadedOsFile& file, ProgressDisplay& display);

// The file-information text of the dialog, one printed line per line.
void PrintFileInformation(const LoadedOsFile& file, ProgressDisplay& display);

// Prints the check's findings; false (nothing may be sent) for a damaged file unless forced.
bool AcceptForSending(const LoadedOsFile& file, bool force, ProgressDisplay& display);
