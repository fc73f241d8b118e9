// The one-line reports the simulators write: "key=value key=value ... tail=free text".
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace testsupport {

using ReportFields = std::map<std::string, std::string>;

// The first line of the file as fields; tailKey's value runs to the end of the line. Empty
// when the file is missing or empty.
ReportFields ReadReportFields(const std::string& path, const std::string& tailKey);

// Polls every 10 ms until ready() holds or the real time-out passes; ready is tried at least once.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout);

} // namespace testsupport
