// The pure pieces of the serial OS transfer: target types, identification, acknowledgement,
// the flash phase decisions, line settings and texts.
#include "OsTransferProtocol.h"
#include "OsTransferTexts.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An untyped target waits 25000 ms for its flash result and every typed target waits 5000 ms.
// LM5R-341 and LM5R-342 share the identification byte 0x55.
TEST(OsTransferTarget, IdentificationAndFlashTimeoutPerType)
{
    struct Row {
        OsTargetType type;
        BYTE identification;
        DWORD flashMs;
    };
    const Row rows[] = {
        { OsTargetType::None, 0x99, 25000 },
        { OsTargetType::ZtPlc, 0x88, 5000 },
        { OsTargetType::Cpu383, 0x77, 5000 },
        { OsTargetType::Lm5r341, 0x55, 5000 },
        { OsTargetType::Lm5r342, 0x55, 5000 },
    };
    for (const Row& row : rows) {
        // The trace names the type in any failure from this row.
        SCOPED_TRACE(OsTargetTypeName(row.type));
        EXPECT_EQ(LoaderIdentification(row.type), row.identification);
        EXPECT_EQ(FlashReadTimeoutMs(row.type), row.flashMs);
    }
}

// The received bytes are ORed before they are compared. {0x11, 0x88} gives 0x99 and matches None.
// {0x01, 0x88} gives 0x89 and misses ZtPlc's 0x88. Nothing received gives 0, which matches no
// type.
TEST(OsTransferIdentification, OrOfTheBytesThatCameMustEqualTheTypesByte)
{
    struct Row {
        const char* name;
        OsTargetType type;
        std::vector<BYTE> received;
        bool matches;
    };
    const Row rows[] = {
        { "one byte", OsTargetType::None, { 0x99 }, true },
        { "three repeats", OsTargetType::Cpu383, { 0x77, 0x77, 0x77 }, true },
        { "LM5R loader for a CPU383 file", OsTargetType::Cpu383, { 0x55 }, false },
        { "LM5R-342 shares LM5R-341's byte", OsTargetType::Lm5r342, { 0x55, 0x55 }, true },
        { "parts that OR to the byte", OsTargetType::None, { 0x11, 0x88 }, true },
        { "noise before the byte", OsTargetType::ZtPlc, { 0x01, 0x88 }, false },
        { "nothing", OsTargetType::None, {}, false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(IdentificationMatches(row.type, row.received), row.matches) << row.name;
}

TEST(OsTransferAcknowledgement, OnlyThePlainSumAccepts)
{
    // :0400100001020304E2 -> plain sum 0x1E; the text file's checksum is its two's complement 0xE2.
    EXPECT_EQ(CheckAcknowledgement(0x1E, BYTE{ 0x1E }), AckVerdict::Accepted);
    // The file's two's-complement checksum is refused, because the loader answers with the plain
    // sum.
    EXPECT_EQ(CheckAcknowledgement(0x1E, BYTE{ 0xE2 }), AckVerdict::WrongAnswer);
    EXPECT_EQ(CheckAcknowledgement(0x1E, std::nullopt), AckVerdict::NoAnswer);
    // A record whose plain sum is 0 is accepted, so a zero byte is not mistaken for no answer.
    EXPECT_EQ(CheckAcknowledgement(0x00, BYTE{ 0x00 }), AckVerdict::Accepted);
}

// A flash phase as the first reply followed by the bytes of each wait-loop pass ({} = silent).
struct FlashRun {
    const char* name;
    OsTargetType type;
    std::optional<BYTE> first;
    std::vector<std::vector<BYTE>> passes;
    FlashVerdict verdict;
    // passesUsed counts the passes fed before the verdict left KeepWaiting.
    std::size_t passesUsed;
};

TEST(OsTransferFlash, RepliesDecideTheFlashPhase)
{
    // 0xAA ends the flash and 0x55 is busy. An untyped loader must answer 0xAA at once. Silence on
    // the first reply is TimedOut, not Failed.
    const FlashRun runs[] = {
        { "untyped done", OsTargetType::None, 0xAA, {}, FlashVerdict::Succeeded, 0 },
        { "untyped busy is a failure", OsTargetType::None, 0x55, {}, FlashVerdict::Failed, 0 },
        { "untyped silence", OsTargetType::None, std::nullopt, {}, FlashVerdict::TimedOut, 0 },
        { "typed done at once", OsTargetType::Cpu383, 0xAA, {}, FlashVerdict::Succeeded, 0 },
        { "typed odd reply", OsTargetType::ZtPlc, 0xEE, {}, FlashVerdict::Failed, 0 },
        { "typed silence", OsTargetType::Lm5r341, std::nullopt, {}, FlashVerdict::TimedOut, 0 },
        { "busy, busy, done", OsTargetType::Cpu383, 0x55, { { 0x55 }, { 0x55 }, { 0xAA } },
            FlashVerdict::Succeeded, 3 },
        { "busy then odd byte", OsTargetType::Lm5r342, 0x55, { { 0x55 }, { 0x12 } }, FlashVerdict::Failed,
            2 },
        // Silence right after the busy byte that opened the loop is forgiven once...
        { "one silent pass after the first busy", OsTargetType::Cpu383, 0x55, { {}, { 0xAA } },
            FlashVerdict::Succeeded, 2 },
        { "two silent passes", OsTargetType::Cpu383, 0x55, { {}, {}, { 0xAA } }, FlashVerdict::Failed, 2 },
        // ...but not after any later busy byte.
        { "silence after a later busy", OsTargetType::ZtPlc, 0x55, { { 0x55 }, {}, { 0xAA } },
            FlashVerdict::Failed, 2 },
        // Bytes that came together in one pass are all looked at.
        { "done right behind busy", OsTargetType::Cpu383, 0x55, { { 0x55, 0xAA } }, FlashVerdict::Succeeded,
            1 },
        { "many busy then done", OsTargetType::Cpu383, 0x55, { { 0x55, 0x55, 0x55, 0xAA } },
            FlashVerdict::Succeeded, 1 },
        { "failure behind busy", OsTargetType::Cpu383, 0x55, { { 0x55, 0xEE, 0xAA } }, FlashVerdict::Failed,
            1 },
    };
    for (const FlashRun& run : runs) {
        SCOPED_TRACE(run.name);
        FlashReplyWatcher watcher(run.type);
        FlashVerdict verdict = watcher.First(run.first);
        std::size_t used = 0;
        // Passes are fed only while the watcher keeps waiting. In "two silent passes" the first
        // silence is forgiven and the second fails, so the third pass is never fed and used is 2.
        while (verdict == FlashVerdict::KeepWaiting && used < run.passes.size())
            verdict = watcher.Pass(run.passes[used++]);
        // In "failure behind busy" 0xEE decides Failed before the 0xAA in the same pass is
        // reached.
        EXPECT_EQ(verdict, run.verdict);
        EXPECT_EQ(used, run.passesUsed);
    }
}

TEST(OsTransferLine, SettingsAndTimeoutsOfTheBootLoaderLine)
{
    // The boot loader line runs at 57600 baud, 8N1, in binary, with no flow control and with DTR
    // and RTS disabled.
    const DCB dcb = OsTransferLineSettings();
    EXPECT_EQ(dcb.BaudRate, 57600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_DISABLE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_DISABLE);
    EXPECT_EQ(dcb.fOutxCtsFlow | dcb.fOutxDsrFlow | dcb.fOutX | dcb.fInX | dcb.fParity, 0u);

    // With ReadIntervalTimeout and the multiplier both MAXDWORD, ReadFile returns at once with
    // whatever bytes are waiting. Otherwise it waits for the first byte, up to the constant 15000
    // ms, and then returns zero bytes.
    const COMMTIMEOUTS timeouts = OsTransferTimeouts(15000);
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 15000u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, MAXDWORD);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);
}

TEST(OsTransferTexts, TextsInTheThreeLanguages)
{
    struct Row {
        unsigned id;
        WORD language;
        const char* text;
    };
    // German and French are translated. Italian gets the English text, and the unknown id 120
    // gives an empty string.
    const Row rows[] = {
        { TransferString::Transferred, LANG_ENGLISH, "OS successful transfered!" },
        { TransferString::Transferred, LANG_GERMAN, "Betriebssystem erfolgreich übertragen!" },
        { TransferString::Transferred, LANG_FRENCH, "Le système d'exploitation a été transmis avec succès!" },
        { TransferString::FlashTimeout, LANG_ENGLISH,
            "TimeOut, Flashing failed!.\nCOM-Port will be disconnected!" },
        { TransferString::FlashFailed, LANG_FRENCH,
            "Erreur lors de la programmation de la mémoire flash, \nla transmission va être interrompue!" },
        { TransferString::Timeout, LANG_GERMAN, "TimeOut, die Übertragung wird abgebrochen." },
        { TransferString::WrongAcknowledge, LANG_ITALIAN, "Wrong Acknowledge!" },
        { TransferString::PortNotInitialized, LANG_FRENCH, "Interface COM non initialisé" },
        { 120, LANG_ENGLISH, "" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(OsTransferText(row.id, row.language), row.text) << row.id << "/" << row.language;
}

} // namespace
