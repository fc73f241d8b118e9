// The log lines that the download dialog's state transitions add around a memory-card upload
// (125 start, 126 done, 127 failed, 118 ready), for front ends that follow the same states
// without the dialog, such as the command-line tool.
#pragma once

#include "DownloadState.h"

#include <platform/types.h>

#include <vector>

std::vector<UINT> CardTransitionMessages(DownloadState from, DownloadState to);
