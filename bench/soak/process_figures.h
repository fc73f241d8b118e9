// What a long-running process holds: open file descriptors, threads and resident memory, read
// from /proc/self.
#pragma once

#include <string>

struct ProcessFigures {
    long fileDescriptors = -1;
    long threads = -1;
    long residentKiB = -1;
};

ProcessFigures ReadProcessFigures();

// "fds 7, threads 1, resident 5120 KiB".
std::string Describe(const ProcessFigures& figures);
