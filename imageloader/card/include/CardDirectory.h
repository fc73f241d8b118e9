// Where an image goes on the controller's memory card: the target directory, the remote file
// name and the chain of directories to create when the target is missing. Pure text rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDefaultCardDirectory = "/disk_mmc/VARNHOLT/RQ-CPU702/";

// The card path from the command line when given, else the default directory.
std::string CardTargetDirectory(std::string_view cardPath);

// The directory followed by the file name part of the local path (after its last "/" or "\").
std::string CardRemoteName(std::string_view directory, std::string_view localPath);

// The prefixes that are changed into or created, in order, when the target directory is
// missing. The first component (the card's mount point, "/disk_mmc/") is taken to exist and
// is not among them; doubled slashes are kept as they are.
std::vector<std::string> CardDirectoryChain(std::string_view directory);
