// Writes a deterministic stand-in for a raw operating-system image: code-like runs that
// compress about as well as a real image, with a readable banner at the start. The demo and
// the benchmarks download it; nothing is fetched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-sample-image OUTPUT BYTES\n";
        return 2;
    }
    const long long size = std::atoll(argv[2]);
    if (size <= 0 || size > (1LL << 30)) {
        std::cerr << "make-sample-image: size must be between 1 byte and 1 GiB\n";
        return 2;
    }
    std::vector<unsigned char> image(static_cast<std::size_t>(size));
    std::uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Short "instructions" drawn from a small vocabulary, now and then a random table.
    static const std::uint32_t kWords[]
        = { 0xE59F0000, 0xE1A00000, 0xE3A00001, 0xEB000000, 0xE12FFF1E, 0xE92D4010, 0xE8BD8010, 0xE5900004 };
    for (std::size_t i = 0; i < image.size();) {
        std::uint32_t word = kWords[next() % 8] | (next() % 3 == 0 ? next() & 0xFFF : 0);
        if (next() % 64 == 0)
            word = next();
        for (int b = 0; b < 4 && i < image.size(); ++b, ++i)
            image[i] = static_cast<unsigned char>(word >> (8 * b));
    }
    const char banner[] = "Corvane demo image for RQ-CPU702 - not a real operating system";
    std::memcpy(image.data(), banner, std::min(sizeof banner, image.size()));

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::cerr << "make-sample-image: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
