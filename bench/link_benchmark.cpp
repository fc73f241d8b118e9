// Figures for the image loader's link: serial efficiency against the boot-loader simulator at
// the real line rate, and the cost of compressing a raw image against one bare compress2 call.
//   link_benchmark              both, 1 MiB serial image, 32 MiB raw image
//   link_benchmark serial [--8mib]
//   link_benchmark compress [MiB]
#include "ImageFile.h"
#include "LinkFrame.h"
#include "Transfer.h"
#include "sim_process.h"

#include <platform/base.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Peak resident memory since the last reset, and the reset itself (Linux clear_refs).
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}
long CurrentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}
bool ResetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    return static_cast<bool>(refs.flush());
}

// Something shaped like an OS image: instruction-like words drawn from a small vocabulary,
// tables of small numbers and a little noise; compresses to roughly half, as real images do.
void WriteRawImage(const std::string& path, std::size_t size)
{
    std::mt19937 random(1);
    std::vector<DWORD> vocabulary(4096);
    for (auto& word : vocabulary)
        word = random();
    std::vector<BYTE> chunk(1 << 20);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t done = 0; done < size; done += chunk.size()) {
        for (std::size_t i = 0; i + 4 <= chunk.size(); i += 4) {
            const unsigned r = random();
            const DWORD word = (r % 8 == 0) ? r
                : (r % 8 == 1)              ? (r >> 20)
                                            : vocabulary[r % vocabulary.size()];
            std::memcpy(&chunk[i], &word, 4);
        }
        out.write(reinterpret_cast<const char*>(chunk.data()),
            static_cast<std::streamsize>(std::min(chunk.size(), size - done)));
    }
}

int Compression(std::size_t mib)
{
    const std::string path = "/tmp/link-bench-raw-" + std::to_string(::getpid()) + ".nb0";
    const std::size_t size = mib << 20;
    WriteRawImage(path, size);

    // Memory first, while the process holds nothing else big.
    ResetPeak();
    const long before = CurrentKiB();
    DWORD compressed = 0;
    {
        CImageFile image(0);
        image.SetPath(path);
        if (!image.Load() || !image.Compress()) {
            std::fprintf(stderr, "cannot read or compress %s\n", path.c_str());
            return 1;
        }
        compressed = image.CompressedSize();
    }
    const long peak = PeakKiB();

    // Time: alternate the two and keep the best of each, since the machine is shared.
    double imageSeconds = 1e9, bareSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        {
            CImageFile image(0);
            image.SetPath(path);
            image.Load();
            const auto started = Clock::now();
            image.Compress();
            imageSeconds = std::min(imageSeconds, Seconds(Clock::now() - started));
        }
        {
            // The same input and an output buffer obtained the same way (untouched pages), so
            // that the difference is what Compress adds: the checksum and its bookkeeping.
            CImageFile image(0);
            image.SetPath(path);
            image.Load();
            std::unique_ptr<BYTE[]> out(new BYTE[compressBound(size)]);
            uLongf length = compressBound(size);
            const auto started = Clock::now();
            compress2(out.get(), &length, image.FileData(), size, Z_BEST_COMPRESSION);
            bareSeconds = std::min(bareSeconds, Seconds(Clock::now() - started));
        }
    }
    ::unlink(path.c_str());

    std::printf("compression of a %zu MiB raw image to %u bytes\n", mib, compressed);
    std::printf("  CImageFile::Compress  %.3f s\n  bare compress2        %.3f s\n  time ratio            "
                "%.3f (target <= 1.05)\n",
        imageSeconds, bareSeconds, imageSeconds / bareSeconds);
    if (peak > 0 && before > 0)
        std::printf("  peak memory           %.1f MiB over the start = %.3f x file size (target <= 2.2)\n",
            (peak - before) / 1024.0, (peak - before) * 1024.0 / static_cast<double>(size));
    return 0;
}

class NullReporter : public TransferReporter {
public:
    void SetState(int) override { }
    void LogMessage(unsigned) override { }
    void SetProgress(int) override { }
};

int Serial(std::size_t mib)
{
    SetTimeScale(1.0);
    SimProcess sim;
    std::string error;
    const std::string report = "/tmp/link-bench-report-" + std::to_string(::getpid()) + ".txt";
    if (!sim.Start({ "--baud-rate-limit", "--flash-ms", "0" }, 1.0, report, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Random bytes do not shrink: the compressed image is about as large as asked for.
    std::vector<BYTE> raw(mib << 20);
    std::mt19937 random(2);
    for (auto& byte : raw)
        byte = static_cast<BYTE>(random());
    std::vector<BYTE> stream(compressBound(raw.size()));
    uLongf length = stream.size();
    compress2(stream.data(), &length, raw.data(), raw.size(), Z_BEST_COMPRESSION);

    CTransfer transfer;
    NullReporter reporter;
    if (!transfer.Connect(sim.Port(), CTransfer::kBaudRate)
        || !transfer.DoTransferHeader(static_cast<DWORD>(length), static_cast<DWORD>(raw.size()), 0)) {
        std::fprintf(stderr, "the simulator did not answer\n");
        return 1;
    }
    transfer.SetFileToSend(stream.data(), static_cast<DWORD>(length), &reporter);
    const auto started = Clock::now();
    const bool sent = transfer.DoTransferFile();
    const double seconds = Seconds(Clock::now() - started);
    transfer.WaitForFlash(FlashTimeout(static_cast<DWORD>(length)));
    transfer.Disconnect();
    transfer.Close();
    sim.Stop();
    ::unlink(report.c_str());
    if (!sent) {
        std::fprintf(stderr, "the data phase failed\n");
        return 1;
    }
    const double efficiency = static_cast<double>(length) / (seconds * 11520.0);
    std::printf("serial download of %lu compressed bytes at 115200 baud\n  data phase %.2f s, %.0f bytes/s\n"
                "  efficiency %.3f (target >= 0.95)\n",
        static_cast<unsigned long>(length), seconds, length / seconds, efficiency);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "all";
    if (mode == "compress")
        return Compression(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 32);
    if (mode == "serial")
        return Serial(argc > 2 && std::strcmp(argv[2], "--8mib") == 0 ? 8 : 1);
    if (mode == "all")
        return Compression(32) | Serial(1);
    std::fprintf(stderr, "usage: link_benchmark [all | compress [MiB] | serial [--8mib]]\n");
    return 2;
}
