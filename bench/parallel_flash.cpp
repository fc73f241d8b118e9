// Figures for several controllers at once: one corvane-flash image-to-plc call downloads the
// same image to N simulated RQ700 boot loaders at the real line rate (115200 baud), against the
// same call with one port. The downloads share nothing but the machine, so the ratio of the
// wall times should stay near 1.
//   parallel_flash [PORTS=4] [KIB=96]
#include "sim_process.h"

#include <testsupport/ChildProcess.h>
#include <testsupport/TempFolder.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A raw image of random bytes: compression leaves it about as large as asked for.
fs::path WriteImage(const fs::path& folder, std::size_t kib)
{
    std::string content(kib * 1024, '\0');
    std::mt19937 random(11);
    for (char& byte : content)
        byte = static_cast<char>(random());
    fs::path path = folder / "bench.nb0";
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// One image-to-plc call to the ports; its wall time in seconds, or a negative value on failure.
double Flash(const std::string& tool, const fs::path& image, const std::vector<std::string>& ports)
{
    std::string command = tool + " -q image-to-plc '" + image.string() + "'";
    for (const std::string& port : ports)
        command += " --port '" + port + "'";
    command += " >/dev/null";
    const auto started = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return status == 0 ? seconds : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 4;
    const int kib = argc > 2 ? std::atoi(argv[2]) : 96;
    if (count < 2 || count > 16 || kib < 1) {
        std::fprintf(stderr, "usage: parallel_flash [PORTS 2..16] [KIB]\n");
        return 2;
    }
    const std::string tool = testsupport::ProgramInBinDir("corvane-flash", CORVANE_BUILD_BIN_DIR);
    testsupport::TempFolder folder("corvane-parallel-bench");
    const fs::path image = WriteImage(folder.Path(), static_cast<std::size_t>(kib));

    std::vector<std::unique_ptr<SimProcess>> loaders;
    std::vector<std::string> ports;
    for (int i = 0; i < count; ++i) {
        auto loader = std::make_unique<SimProcess>();
        std::string error;
        const std::string report = (folder.Path() / ("report" + std::to_string(i))).string();
        if (!loader->Start({ "--baud-rate-limit", "--flash-ms", "0" }, 1.0, report, error)) {
            std::fprintf(stderr, "rq700-sim: %s\n", error.c_str());
            return 1;
        }
        ports.push_back(loader->Port());
        loaders.push_back(std::move(loader));
    }

    const double one = Flash(tool, image, { ports.front() });
    const double all = Flash(tool, image, ports);
    if (one <= 0 || all <= 0) {
        std::fprintf(stderr, "a download failed (one port: %.2f s, %d ports: %.2f s)\n", one, count, all);
        return 1;
    }
    std::printf("image-to-plc of a %d KiB raw image at 115200 baud\n"
                "  1 port:  %.2f s\n"
                "  %d ports: %.2f s\n"
                "  ratio %.3f (target <= 1.1)\n",
        kib, one, count, all, all / one);
    return 0;
}
