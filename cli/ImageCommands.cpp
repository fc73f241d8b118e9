/*
 * Implements compress and inspect for boot images. Compress runs the image job on a raw image and
 * saves the .nbk. Inspect either compresses a raw image in memory to report its sizes and
 * checksum, or parses an .nbk header and checks its stream. Both use the first operand without
 * testing that it exists, so the parser must supply one.
 */
#include "Commands.h"
#include "ImageConsole.h"
#include "ImageFile.h"
#include "ImageJob.h"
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

} // namespace

int RunCompress(const CliOptions& options, ProgressDisplay& display)
{
    const std::string& input = options.operands[0];
    std::error_code ignored;
    // The error code keeps a missing output file from throwing; equivalent then returns false and
    // writing goes ahead. An output path naming the same file as the input is refused as a usage
    // error before anything is read.
    if (std::filesystem::equivalent(input, options.output, ignored)) {
        display.Error("the output file would replace the raw image");
        return 2;
    }
    ImageConsole console(display, DS_IDLE);
    CImageJob job(options.jumpAddress, console);
    if (!job.CompressRaw(input))
        return kExitFailed;
    if (!job.Image()->SaveNbk(options.output)) {
        display.Error("cannot write " + options.output);
        return 1;
    }
    display.Note("written " + options.output);
    return 0;
}

namespace {

// A raw image is what the image loader compresses before every download, as it decides by the
// extension; describing it says what that compression makes of it.
int InspectRawImage(const CliOptions& options, ProgressDisplay& display)
{
    CImageFile image(options.jumpAddress);
    image.SetPath(options.operands[0]);
    if (!image.Load() || !image.Compress())
        return ImageFailed(image, display);
    // Example: if header plus compressed stream come to 250,000 bytes for a 1,000,000-byte raw
    // image, the line shows 25.0 %.
    const std::size_t nbkSize = NBK_HEADER_SIZE + image.CompressedSize();
    char text[512];
    std::snprintf(text, sizeof text,
        "kind:              raw image (.nb0), compressed before it is downloaded\n"
        "size:              %zu\n"
        "compressed size:   %" PRIu32 " (as .nbk with its header: %zu bytes, %.1f %% of the raw size)\n"
        "checksum:          0x%08" PRIX32 " (of the compressed stream)",
        image.FileSize(), image.CompressedSize(), nbkSize,
        100.0 * static_cast<double>(nbkSize) / static_cast<double>(image.FileSize()),
        image.Header().checksum);
    display.Report(text);
    return 0;
}

} // namespace

int RunInspect(const CliOptions& options, ProgressDisplay& display)
{
    if (!IsCompressedImagePath(options.operands[0]))
        return InspectRawImage(options, display);
    // The fields shown come from the header that ParseNbk reads, so the constructor gets 0 here
    // and not the --jump-address value.
    CImageFile image(0);
    image.SetPath(options.operands[0]);
    if (!image.Load() || !image.ParseNbk())
        return ImageFailed(image, display);
    const NbkHeader& header = image.Header();
    // The header alone is not trusted: CheckNbkStream recomputes the checksum over the stream and
    // inflates it, and the exit code below follows its verdict.
    const NbkStreamCheck check = CheckNbkStream(image);
    char text[512];
    std::snprintf(text, sizeof text,
        "magic:             0x%08" PRIX32 "\n"
        "compressed size:   %" PRIu32 "\n"
        "uncompressed size: %" PRIu32 "\n"
        "jump address:      0x%08" PRIX32 "\n"
        "checksum:          0x%08" PRIX32 " (%s)\n"
        "stream:            %s",
        header.magic, header.compressedSize, header.uncompressedSize, header.jumpAddress, header.checksum,
        check.checksumMatches ? "matches the stream" : "does not match the stream",
        check.streamInflates ? "inflates to the uncompressed size"
                             : "does not inflate to the uncompressed size");
    display.Report(text);
    // The boot loader rejects a stream whose checksum does not match; image-to-plc refuses it.
    return check.Good() ? kExitDone : kExitFailed;
}
