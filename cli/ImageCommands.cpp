#include "Commands.h"
#include "ImageFile.h"
#include "LinkFrame.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace {

int ImageFailed(const CImageFile& image, ProgressDisplay& display)
{
    display.Log(ImageFailureMessage(image.LastFailure()));
    return 1;
}

}  // namespace

int RunCompress(const CliOptions& options, ProgressDisplay& display)
{
    const std::string& input = options.operands[0];
    std::error_code ignored;
    if (std::filesystem::equivalent(input, options.output, ignored)) {
        display.Error("the output file would replace the raw image");
        return 2;
    }
    CImageFile image(options.jumpAddress);
    image.SetPath(input);
    display.Log(120);
    if (!image.Load())
        return ImageFailed(image, display);
    display.Log(121);
    display.Log(104);
    if (!image.Compress())
        return ImageFailed(image, display);
    display.Log(105);
    if (!image.SaveNbk(options.output)) {
        display.Error("cannot write " + options.output);
        return 1;
    }
    display.Note("written " + options.output);
    return 0;
}

int RunInspect(const CliOptions& options, ProgressDisplay& display)
{
    CImageFile image(0);
    image.SetPath(options.operands[0]);
    if (!image.Load() || !image.ParseNbk())
        return ImageFailed(image, display);
    const NbkHeader& header = image.Header();
    const DWORD actual = ImageChecksum(image.CompressedData(), header.compressedSize);
    char text[512];
    std::snprintf(text, sizeof text,
                  "magic:             0x%08" PRIX32 "\n"
                  "compressed size:   %" PRIu32 "\n"
                  "uncompressed size: %" PRIu32 "\n"
                  "jump address:      0x%08" PRIX32 "\n"
                  "checksum:          0x%08" PRIX32 " (%s)",
                  header.magic, header.compressedSize, header.uncompressedSize, header.jumpAddress, header.checksum,
                  actual == header.checksum ? "matches the stream" : "does not match the stream");
    display.Note(text);
    // The boot loader rejects a stream whose checksum does not match.
    return actual == header.checksum ? 0 : 1;
}
