/*
 * Reads a simulator's one-line report into a key-to-value map and polls for a condition with a
 * time-out, so a test can wait for a report to appear and then look at its fields.
 */
#include <testsupport/SimulatorReport.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace testsupport {

ReportFields ReadReportFields(const std::string& path, const std::string& tailKey)
{
    ReportFields fields;
    std::ifstream in(path);
    std::string line;
    // A missing file leaves line empty, so the result is an empty map.
    std::getline(in, line);
    const std::string tailStart = tailKey + "=";
    std::size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos) {
        // The tail key is looked for at the start of each word; from there the rest of the line,
        // spaces included, is its value.
        if (line.compare(at, tailStart.size(), tailStart) == 0) {
            fields[tailKey] = line.substr(at + tailStart.size());
            break;
        }
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string word = line.substr(at, end - at);
        const auto equals = word.find('=');
        if (equals != std::string::npos)
            fields[word.substr(0, equals)] = word.substr(equals + 1);
        at = line.find_first_not_of(' ', end);
    }
    return fields;
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // ready runs at least once even with a zero time-out, and runs again every 10 ms until the
    // deadline.
    do {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace testsupport
