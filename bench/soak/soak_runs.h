// One complete download each, to a simulator started for it and ended afterwards. False with a
// message when the download did not end in success.
#pragma once

#include <string>

bool DownloadImageOnce(std::string& error);
bool DownloadOsOnce(std::string& error);
