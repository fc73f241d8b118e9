// The device-information, update, memory-card and panel-file services of the simulated
// controller, request by request, and the faults injected into them.
#include "request_builders.h"
#include "services.h"
#include "sim_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace gatewaysim;
using namespace requests;

namespace {

// Parses options the way gateway-sim does; a parse failure is recorded as a test failure, but the
// partly filled config is still returned so the test can go on.
SimConfig Config(const std::vector<std::string>& options)
{
    SimConfig config;
    std::string error;
    EXPECT_TRUE(ParseOptions(options, config, error)) << error;
    return config;
}

// Sets loggedIn directly instead of going through a login exchange, so services that answer status
// 3 to a controller that is not logged in serve the request.
Controller LoggedIn(const SimConfig& config, const std::string& device = "RQ-CPU601")
{
    Controller c = MakeController(config, device);
    c.loggedIn = true;
    return c;
}

// Panel-file errors carry a 16-bit code in bytes 2 and 3, low byte first: bytes 0x04, 0x04 give
// 0x0404 = 1028. A reply shorter than four bytes gives 0.
std::uint16_t ErrorCode(const Bytes& reply)
{
    return reply.size() >= 4 ? static_cast<std::uint16_t>(reply[2] | (reply[3] << 8)) : 0;
}

// Sends every request and returns the replies.
std::vector<Bytes> Send(Controller& c, const std::vector<Bytes>& sequence)
{
    std::vector<Bytes> replies;
    for (const Bytes& r : sequence)
        replies.push_back(HandleServiceRequest(c, r));
    return replies;
}

// Reads the device information as the Download program does: parts until byte 3 is not 3.
std::vector<std::string> ReadInfo(Controller& c)
{
    std::vector<std::string> lines;
    Bytes reply = HandleServiceRequest(c, InfoFirst());
    // The 300-pass guard ends the loop if the simulator keeps announcing further parts.
    for (int guard = 0; guard < 300; ++guard) {
        EXPECT_EQ(reply.at(0), 0);
        lines.push_back(TextAt7(reply));
        if (reply.at(3) != 3)
            break;
        // Byte 5 of a reply is the number of its part, and the next request names that number to
        // get the following part.
        reply = HandleServiceRequest(c, InfoNext(reply.at(5)));
    }
    return lines;
}

class TempDir {
public:
    // The pid and the counter make the folder unique per process and per instance, so loop
    // iterations and parallel test runs get separate folders. Removing it first clears what an
    // earlier run with the same pid left behind; the folder itself is not created here.
    TempDir()
        : path_(std::filesystem::temp_directory_path()
            / ("gwsvc_" + std::to_string(getpid()) + "_" + std::to_string(counter_++)))
    {
        std::filesystem::remove_all(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string str() const { return path_.string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    // Shared by every TempDir in the process, and it only counts up.
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

Bytes ReadWhole(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty byte vector, so a comparison with expected
    // contents fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(DeviceInfoService, PartsCarryOneLineEachAndCountUp)
{
    const SimConfig config
        = Config({ "--os-version", "V3.14", "--serial-number", "SN-42", "--info-line", "Boot loader: 1.2" });
    Controller c = LoggedIn(config);
    Bytes reply = HandleServiceRequest(c, InfoFirst());
    ASSERT_GE(reply.size(), 8u);
    // Byte 3 is 3 while more parts follow, and byte 5 numbers the part, starting at 1.
    EXPECT_EQ(reply[3], 3) << "more parts follow";
    EXPECT_EQ(reply[5], 1);
    EXPECT_EQ(TextAt7(reply), "Processor Type: RQ-CPU601");

    c = LoggedIn(config);
    const std::vector<std::string> lines = ReadInfo(c);
    // Six lines: the processor type, the OS version, the serial number, a fourth line not checked
    // here, the free card bytes, and the one extra --info-line. 16777216 is the default cardFree
    // of 16 << 20.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Version operating system: V3.14");
    EXPECT_EQ(lines[2], "Serial number: SN-42");
    EXPECT_EQ(lines[4], "MMC free: 16777216 Bytes");
    EXPECT_EQ(lines[5], "Boot loader: 1.2");
    // The reader takes the device name after the last blank and the version two characters
    // after the last colon.
    EXPECT_EQ(lines[0].substr(lines[0].rfind(' ') + 1), "RQ-CPU601");
    EXPECT_EQ(lines[1].substr(lines[1].rfind(':') + 2), "V3.14");

    // --target-type replaces the device's name in the first line, so "whatever" never appears, and
    // --no-card turns the card line into "MMC: none".
    const SimConfig typed = Config({ "--target-type", "LM5R-341", "--no-card" });
    Controller other = LoggedIn(typed, "whatever");
    const auto typedLines = ReadInfo(other);
    EXPECT_EQ(typedLines.at(0), "Processor Type: LM5R-341");
    EXPECT_EQ(typedLines.at(4), "MMC: none");
}

// Malformed requests are answered with status 2 and requests from a controller that is not logged
// in with status 3. No refusal announces another part or enters the serial-download wait, not even
// an update that is refused.
TEST(DeviceInfoService, BadRequestsAreRefused)
{
    const SimConfig config;
    Bytes trailing = InfoFirst();
    trailing.push_back(0);
    Bytes unterminated = InfoFirst();
    // Drops the zero that ends the command word.
    unterminated.pop_back();
    Bytes nonZero = InfoFirst();
    nonZero[2] = 1;
    const struct {
        const char* what;
        Bytes request;
        bool loggedIn;
        std::uint8_t status;
    } cases[] = {
        { "code only", { 0x92 }, true, 2 },
        { "unknown command word", Command("metricz"), true, 2 },
        { "word without its zero", unterminated, true, 2 },
        { "a byte too many", trailing, true, 2 },
        { "header bytes not zero", nonZero, true, 2 },
        { "next part short", { 0x92, 1, 0, 1 }, true, 2 },
        { "next part past the last", InfoNext(5), true, 2 },
        { "not logged in", InfoFirst(), false, 3 },
        { "update not logged in", Update(), false, 3 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a fresh controller, so nothing a refused request left behind can affect
        // the next case.
        Controller c = MakeController(config, "RQ-CPU601");
        c.loggedIn = k.loggedIn;
        bool hooked = false;
        // The hook only records that it was called; no refused request may call it.
        c.onSerialDownloadWait = [&](const Controller&) { hooked = true; };
        const Bytes reply = HandleServiceRequest(c, k.request);
        ASSERT_GE(reply.size(), 8u);
        EXPECT_EQ(reply[0], k.status);
        EXPECT_NE(reply[3], 3) << "no further part announced";
        EXPECT_FALSE(hooked);
        EXPECT_FALSE(c.waitsForSerialDownload);
    }
}

TEST(UpdateService, ControllerLeavesForItsBootLoaderOnce)
{
    // The port given with --device becomes the controller's port, and the hook receives that port.
    SimConfig config = Config({ "--device", "RQ-CPU601,flags=4,port=/dev/pts/9" });
    Controller c = LoggedIn(config);
    EXPECT_EQ(c.port, "/dev/pts/9");
    std::vector<std::string> calls;
    c.onSerialDownloadWait = [&](const Controller& x) { calls.push_back(x.device + " " + x.port); };
    const Bytes reply = HandleServiceRequest(c, Update());
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 0);
    EXPECT_TRUE(c.waitsForSerialDownload);
    // One update gives exactly one call, with the device name and its port.
    EXPECT_EQ(calls, std::vector<std::string>{ "RQ-CPU601 /dev/pts/9" });
}

TEST(CardTransferService, FilesArriveByteForByte)
{
    // The sizes sit around the 4000-byte block: the number of requests is size / 4000 + 1. For
    // example, 12345 gives 4 requests and 8000 gives 3, the third one empty.
    for (std::size_t size : { std::size_t(0), std::size_t(1), std::size_t(3999), std::size_t(4000),
             std::size_t(4001), std::size_t(8000), std::size_t(12345) }) {
        SCOPED_TRACE(size);
        TempDir dir;
        const SimConfig config = Config({ "--card-dir", dir.str() });
        Controller c = LoggedIn(config);
        const Bytes file = Pattern(size);
        const auto sequence = CardSequence("OS601.osx", file);
        EXPECT_EQ(sequence.size(), size / 4000 + 1) << "an exact multiple ends with an empty block";
        for (const Bytes& reply : Send(c, sequence)) {
            ASSERT_FALSE(reply.empty());
            EXPECT_EQ(reply[0], 0);
        }
        // The file must arrive both in the controller's cardFiles map and on disk under
        // CARD_DIR/DEVICE/NAME.
        EXPECT_EQ(c.cardFiles.at("OS601.osx"), file);
        EXPECT_EQ(ReadWhole(dir.path() / "RQ-CPU601" / "OS601.osx"), file);
    }
}

TEST(CardTransferService, MalformedAndRefusedBlocks)
{
    const Bytes full = Pattern(4000);
    Bytes oddField = CardFirst("abc", { 1, 2 }, false); // field of 4 for "abc": make it 5
    oddField[4] = 5;
    oddField.insert(oddField.begin() + 10, 0);
    Bytes unpadded = CardFirst("abcd", { 1 }, false); // "abcd" needs 6; claim 5
    unpadded[4] = 5;
    unpadded.erase(unpadded.begin() + 11);
    Bytes dirty = CardFirst("ab", { 1 }, false);
    dirty[9] = 'x'; // a byte of the padding
    Bytes lengthBeyond = CardFirst("a.osx", { 1, 2, 3 }, false);
    // Claims a data length of 4 when only three data bytes follow.
    lengthBeyond[2] = 4;
    Bytes tooLong = CardFirst(std::string(998, 'n'), full, true); // 6 + 1000 + 4000 > 5000
    // The status of the last reply is 2 for a malformed block, 6 for a bad file name, 7 for a
    // continuation with no open transfer, 5 for a full card and 4 for no card. With --card-free
    // 7999 and an 8000-byte file, the first 4000-byte block fits and the second brings the total
    // to 8000, one byte too many.
    const struct {
        const char* what;
        std::vector<Bytes> sequence;
        std::uint8_t lastStatus;
        const char* options;
    } cases[] = {
        { "short", { { 0x2F, 0, 0 } }, 2, "" },
        { "odd name field", { oddField }, 2, "" },
        { "name field too short", { unpadded }, 2, "" },
        { "padding not zero", { dirty }, 2, "" },
        { "data length beyond the request", { lengthBeyond }, 2, "" },
        { "more with a short block", { CardFirst("a.osx", Pattern(10), true) }, 2, "" },
        { "full block claimed as last", { CardFirst("a.osx", full, false) }, 2, "" },
        { "flag neither 0 nor 1", { [&] {
             Bytes b = CardFirst("a.osx", { 1 }, false);
             b[1] = 2;
             return b;
         }() },
            2, "" },
        { "first request above 5000 bytes", { tooLong }, 2, "" },
        { "folder in the name", { CardFirst("../a.osx", { 1 }, false) }, 6, "" },
        { "empty name", { CardFirst("", { 1 }, false) }, 6, "" },
        { "continuation without a start", { CardNext({ 1, 2 }, false) }, 7, "" },
        { "continuation after the last block", { CardFirst("a.osx", { 1 }, false), CardNext({ 1 }, false) },
            7, "" },
        { "card full", { CardSequence("a.osx", Pattern(8000))[0], CardSequence("a.osx", Pattern(8000))[1] },
            5, "--card-free=7999" },
        { "no card", { CardFirst("a.osx", { 1 }, false) }, 4, "--no-card" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> options;
        // The card-free option is written as one string in the table and split here into the
        // option and its value; any other non-empty string is passed as a single argument.
        if (std::string(k.options) == "--card-free=7999")
            options = { "--card-free", "7999" };
        else if (*k.options)
            options = { k.options };
        const SimConfig config = Config(options);
        Controller c = LoggedIn(config);
        const auto replies = Send(c, k.sequence);
        ASSERT_FALSE(replies.back().empty());
        EXPECT_EQ(replies.back()[0], k.lastStatus);
        // "continuation after the last block" has already stored the one-byte file from its first
        // request, so the store is checked only for the other statuses.
        if (k.lastStatus != 7) {
            EXPECT_TRUE(c.cardFiles.empty()) << "nothing stored from a refused transfer";
        }
        // After a refusal the transfer is over: a continuation is not taken.
        const std::size_t stored = c.cardFiles.size();
        // A further continuation must be refused and must store nothing.
        EXPECT_NE(HandleServiceRequest(c, CardNext({ 1 }, false))[0], 0);
        EXPECT_EQ(c.cardFiles.size(), stored);
    }
}

TEST(CardTransferService, NeedsLogin)
{
    const SimConfig config;
    Controller c = MakeController(config, "X");
    // A controller that is not logged in refuses the first card block with status 3.
    EXPECT_EQ(HandleServiceRequest(c, CardFirst("a.osx", { 1 }, false))[0], 3);
    EXPECT_TRUE(c.cardFiles.empty());
}

TEST(PanelFileService, FontsAndTextsArriveByteForByte)
{
    // Fonts (0x5A) are stored under fonts/ and texts (0x5B) at the top of the device folder. The
    // number of packets is one header plus one packet per started 1024 bytes: 1025 gives 1 + 2 =
    // 3, 65535 gives 1 + 64 = 65, and an empty font gives the header alone.
    const struct {
        std::uint8_t command;
        std::size_t size;
        std::size_t packets;
        const char* stored;
    } cases[] = {
        { 0x5A, 0, 1, "fonts/F.xft" },
        { 0x5A, 1024, 2, "fonts/F.xft" },
        { 0x5A, 1025, 3, "fonts/F.xft" },
        { 0x5A, 5000, 6, "fonts/F.xft" },
        { 0x5B, 3000, 4, "F.xft" },
        { 0x5B, 65535, 65, "F.xft" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.command) + " " + std::to_string(k.size));
        TempDir dir;
        // --halted is needed because a running controller refuses panel files with code 1028.
        const SimConfig config = Config({ "--halted", "--card-dir", dir.str() });
        Controller c = LoggedIn(config, "RQ-CPU601 Lumen");
        const Bytes file = Pattern(k.size, k.command);
        const auto sequence = PanelSequence(k.command, "F.xft", file);
        ASSERT_EQ(sequence.size(), k.packets);
        for (const Bytes& reply : Send(c, sequence)) {
            ASSERT_EQ(reply.size(), 4u);
            EXPECT_EQ(reply[0], 0);
        }
        EXPECT_EQ(c.cardFiles.at(k.stored), file);
        // The blank in the device name becomes an underscore in the folder name.
        EXPECT_EQ(ReadWhole(dir.path() / "RQ-CPU601_Lumen" / k.stored), file);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "RQ-CPU601_Lumen" / k.stored));
    }
}

TEST(PanelFileService, ErrorsCarryTheirCodes)
{
    const Bytes file = Pattern(2048);
    auto fontFile = PanelSequence(0x5A, "F.xft", file);
    auto skipped = fontFile;
    skipped.erase(skipped.begin() + 1); // block 3 right after the header
    auto lastFlagged = fontFile;
    // Sets the more flag on the last packet, so the file never ends.
    lastFlagged[2][1] = 1;
    auto earlyEnd = fontFile;
    // Clears the more flag on the first of the two data packets, so the file ends before all of
    // its bytes have arrived.
    earlyEnd[1][1] = 0;
    auto switched = fontFile;
    // The third packet comes as a text packet inside a font transfer, which the text code 1050
    // reports.
    switched[2][0] = 0x5B;
    auto noTrailer = fontFile;
    // Cuts four bytes from the end of the first data packet.
    noTrailer[1].resize(noTrailer[1].size() - 4);
    auto bigCount = PanelSequence(0x5A, "F.xft", Pattern(1100));
    // Puts 1100 data bytes into a single packet.
    bigCount[1] = PanelData(0x5A, false, 2, Pattern(1100));
    Bytes unterminated = PanelHeader(0x5A, "F.xft", 10);
    // Overwrites the zero after the name, so the name has no end.
    unterminated.back() = 'x';
    const struct {
        const char* what;
        std::vector<Bytes> sequence;
        std::vector<std::string> options;
        std::uint16_t code;
    } cases[] = {
        { "running controller", { PanelHeader(0x5A, "F.xft", 10) }, {}, 1028 },
        { "no card", { PanelHeader(0x5A, "F.xft", 10) }, { "--halted", "--no-card" }, 1043 },
        { "folder in the name", { PanelHeader(0x5A, "a\\F.xft", 10) }, { "--halted" }, 1044 },
        { "font beyond the free space", { PanelHeader(0x5A, "F.xft", 3000) },
            { "--halted", "--card-free", "2999" }, 1045 },
        { "text beyond the free space", { PanelHeader(0x5B, "T.xtd", 3000) },
            { "--halted", "--card-free", "2999" }, 1049 },
        { "text too large", { PanelHeader(0x5B, "T.xtd", 40000) }, { "--halted", "--text-limit", "32768" },
            1051 },
        { "header cut short", { { 0x5A, 1, 1, 0, 10 } }, { "--halted" }, 1046 },
        { "name without its zero", { unterminated }, { "--halted" }, 1046 },
        { "text header cut short", { { 0x5B, 1, 1, 0, 10 } }, { "--halted" }, 1050 },
        { "data without a header", { PanelData(0x5A, false, 2, { 1 }) }, { "--halted" }, 1046 },
        { "block skipped", skipped, { "--halted" }, 1046 },
        { "last packet flagged as more", lastFlagged, { "--halted" }, 1046 },
        { "more flag cleared early", { earlyEnd[0], earlyEnd[1] }, { "--halted" }, 1046 },
        { "command changes inside a file", switched, { "--halted" }, 1050 },
        { "trailing bytes missing", { noTrailer[0], noTrailer[1] }, { "--halted" }, 1046 },
        { "more than 1024 data bytes", bigCount, { "--halted" }, 1046 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const SimConfig config = Config(k.options);
        Controller c = LoggedIn(config);
        const auto replies = Send(c, k.sequence);
        ASSERT_EQ(replies.back().size(), 4u);
        EXPECT_EQ(replies.back()[0], 1);
        EXPECT_EQ(ErrorCode(replies.back()), k.code);
        // No failed panel transfer leaves a file behind.
        EXPECT_TRUE(c.cardFiles.empty());
    }
}

TEST(ServiceFaults, InjectedWhereAsked)
{
    const Bytes file = Pattern(9000);
    const auto card = CardSequence("a.osx", file);
    const auto font = PanelSequence(0x5A, "F.xft", Pattern(3000));
    const auto text = PanelSequence(0x5B, "T.xtd", Pattern(3000));
    const struct {
        const char* fault;
        std::vector<Bytes> sequence;
        std::size_t failingIndex; // the request that meets the fault
        bool dropped;
        int status; // byte 0 of the failing reply, -1 when dropped
        std::uint16_t code;
    } cases[] = {
        { "card:error=9@2", card, 1, false, 9, 0 },
        { "card:drop@3", card, 2, true, -1, 0 },
        { "card:error=9", card, 0, false, 9, 0 },
        { "font:error=1028@1", font, 0, false, 1, 1028 },
        { "font:error=1030@3", font, 2, false, 1, 1030 },
        { "text:drop@2", text, 1, true, -1, 0 },
        { "info:error=6@2", { InfoFirst(), InfoNext(1) }, 1, false, 6, 0 },
        { "info:drop@1", { InfoFirst() }, 0, true, -1, 0 },
        { "update:error=8", { Update() }, 0, false, 8, 0 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fault);
        // --halted lets the font and text transfers reach their faulted block.
        const SimConfig config = Config({ "--halted", "--fault", k.fault });
        Controller c = LoggedIn(config);
        for (std::size_t i = 0; i < k.failingIndex; ++i)
            ASSERT_EQ(HandleServiceRequest(c, k.sequence[i]).at(0), 0) << "request " << i;
        const Bytes reply = HandleServiceRequest(c, k.sequence[k.failingIndex]);
        EXPECT_EQ(c.dropConnection, k.dropped);
        if (k.dropped) {
            EXPECT_TRUE(reply.empty());
        } else {
            ASSERT_GE(reply.size(), 2u);
            EXPECT_EQ(reply[0], k.status);
            if (k.code != 0) {
                EXPECT_EQ(ErrorCode(reply), k.code);
            }
        }
        // The fault ends the transfer with nothing stored, and a failed update does not enter the
        // serial-download wait.
        EXPECT_TRUE(c.cardFiles.empty()) << "a failed transfer stores nothing";
        EXPECT_FALSE(c.waitsForSerialDownload);
    }
}

TEST(ServiceFaults, SlowRepliesOnlyAtTheirBlock)
{
    // Both slow faults name block 2, so their delays add up: 2500 + 100 = 2600 on the second
    // request only.
    const SimConfig config = Config({ "--fault", "card:slow=2500@2", "--fault", "card:slow=100@2" });
    Controller c = LoggedIn(config);
    const auto sequence = CardSequence("a.osx", Pattern(8000));
    std::vector<unsigned> delays;
    for (const Bytes& r : sequence) {
        EXPECT_EQ(HandleServiceRequest(c, r).at(0), 0);
        delays.push_back(c.replyDelayMs);
        // Reset after every reply, so each entry shows only that request's delay.
        c.replyDelayMs = 0;
    }
    EXPECT_EQ(delays, (std::vector<unsigned>{ 0, 2600, 0 }));
}

TEST(ServiceFaults, UpdateDropStillLeavesForTheBootLoader)
{
    const SimConfig config = Config({ "--fault", "update:drop" });
    Controller c = LoggedIn(config);
    int calls = 0;
    c.onSerialDownloadWait = [&](const Controller&) { ++calls; };
    // A dropped update still sends the controller to its boot loader: the reply is empty, the
    // connection is to be closed, and the hook is called once.
    EXPECT_TRUE(HandleServiceRequest(c, Update()).empty());
    EXPECT_TRUE(c.dropConnection);
    EXPECT_TRUE(c.waitsForSerialDownload);
    EXPECT_EQ(calls, 1);
}

TEST(SimOptions, FaultSpecifications)
{
    ServiceFault fault;
    std::string error;
    ASSERT_TRUE(ParseFault("font:error=1047@4", fault, error)) << error;
    EXPECT_EQ(fault.service, FaultService::Font);
    EXPECT_EQ(fault.kind, FaultKind::Error);
    EXPECT_EQ(fault.value, 1047u);
    EXPECT_EQ(fault.block, 4u);
    ASSERT_TRUE(ParseFault("info:slow=300", fault, error)) << error;
    EXPECT_EQ(fault.kind, FaultKind::Slow);
    EXPECT_EQ(fault.block, 0u);
    // Each of these is rejected with a message. A drop takes no value, an error needs one, a card
    // error must lie between 1 and 255, the block after @ must be a positive number, a slow value
    // cannot be negative, and an unknown service or kind is rejected.
    for (const char* bad : { "", "card", "card:", "disk:drop", "card:drop=3", "card:error", "card:error=0",
             "card:error=256", "card:explode", "card:drop@0", "card:drop@x", "card:slow=-1" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseFault(bad, fault, error));
        EXPECT_FALSE(error.empty());
    }
}
