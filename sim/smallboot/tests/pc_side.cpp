/*
 * Plays the PC end of the serial OS download over one port. It opens the port at 57600 8N1, waits
 * for a three-byte identification and sends the start byte. It then sends each record and expects
 * that record's checksum back, and finally waits for the flash reply. PcRecordsFromHexText turns
 * hex text into the records RunPcTransfer sends. Every exit goes through Finish, which puts the
 * outcome and detail onto the run gathered so far.
 */
#include "pc_side.h"

#include <platform/base.h>

#include <platform/serial.h>

#include <cstdlib>

namespace {

constexpr DWORD kMaxDword = 0xFFFFFFFFu;

class Port {
public:
    // Share mode 0 keeps any other handle from opening the port while this one holds it.
    explicit Port(const std::string& name)
        : m_handle(
            CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~Port()
    {
        if (IsOpen())
            CloseHandle(m_handle);
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }

    // With interval and multiplier at MAXDWORD, ReadFile returns at once with whatever bytes are
    // queued, or else waits up to totalConstant ms for the first byte; a read can therefore return
    // fewer bytes than asked for.
    bool ReadTimeout(DWORD totalConstant)
    {
        COMMTIMEOUTS timeouts{ kMaxDword, kMaxDword, totalConstant, kMaxDword, 0 };
        return SetCommTimeouts(m_handle, &timeouts) != FALSE;
    }
    DWORD Read(BYTE* buffer, DWORD size)
    {
        DWORD got = 0;
        // A failed ReadFile counts as 0 bytes, the same as a time-out.
        if (!ReadFile(m_handle, buffer, size, &got, nullptr))
            return 0;
        return got;
    }
    bool Write(const BYTE* bytes, DWORD size)
    {
        DWORD written = 0;
        return WriteFile(m_handle, bytes, size, &written, nullptr) && written == size;
    }
    void Purge() { PurgeComm(m_handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR); }

private:
    HANDLE m_handle;
};

PcRun Finish(PcRun run, PcOutcome outcome, std::string detail)
{
    run.outcome = outcome;
    run.detail = std::move(detail);
    return run;
}

} // namespace

const char* OutcomeName(PcOutcome outcome)
{
    switch (outcome) {
    case PcOutcome::Success:
        return "success";
    case PcOutcome::Timeout:
        return "time-out";
    case PcOutcome::WrongAcknowledge:
        return "wrong acknowledge";
    case PcOutcome::FlashTimeout:
        return "flash time-out";
    case PcOutcome::FlashFailed:
        return "flash failed";
    case PcOutcome::PortFailed:
        return "port failed";
    }
    return "?";
}

std::vector<std::vector<BYTE>> PcRecordsFromHexText(const std::string& text)
{
    std::vector<std::vector<BYTE>> records;
    std::size_t at = 0;
    // Each ':' starts a record; hex pairs are read until the first non-hex character, such as the
    // line end.
    while ((at = text.find(':', at)) != std::string::npos) {
        std::vector<BYTE> bytes;
        for (++at; at + 1 < text.size() && HexDigitValue(text[at]) >= 0 && HexDigitValue(text[at + 1]) >= 0;
             at += 2)
            bytes.push_back(static_cast<BYTE>(HexDigitValue(text[at]) * 16 + HexDigitValue(text[at + 1])));
        // Fewer than five bytes cannot hold count, address, type and checksum, so such a line is
        // skipped.
        if (bytes.size() < 5)
            continue;
        bytes.pop_back(); // the text file's own checksum is not sent
        // Example: ":00000001FF" reads as 00 00 00 01 FF; the checksum is dropped, type 1 keeps
        // four bytes, and their sum 1 is appended, giving 00 00 00 01 01.
        if (bytes[3] == 1)
            bytes.resize(4);
        unsigned sum = 0;
        for (BYTE byte : bytes)
            sum += byte;
        bytes.push_back(static_cast<BYTE>(sum));
        records.push_back(std::move(bytes));
    }
    return records;
}

PcRun RunPcTransfer(const std::string& portName, BYTE identification, bool typed,
    const std::vector<std::vector<BYTE>>& records)
{
    PcRun run;
    Port port(portName);
    if (!port.IsOpen())
        return Finish(run, PcOutcome::PortFailed, "cannot open " + portName);
    SetupComm(port.Get(), 1024, 1024);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_57600;
    dcb.fBinary = 1;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(port.Get(), &dcb))
        return Finish(run, PcOutcome::PortFailed, "SetCommState failed");

    port.Purge();
    port.ReadTimeout(15000);
    BYTE received[32] = {};
    // received starts zeroed and the read may return just one byte, so OR-ing the three bytes
    // compares whatever arrived with identification.
    if (port.Read(received, 3) == 0)
        return Finish(run, PcOutcome::Timeout, "no identification");
    if ((received[0] | received[1] | received[2]) != identification)
        return Finish(run, PcOutcome::WrongAcknowledge, "identification does not match");
    const BYTE start = 0x66;
    port.Write(&start, 1);

    for (const auto& record : records) {
        port.Write(record.data(), static_cast<DWORD>(record.size()));
        if (port.Read(received, 1) == 0)
            return Finish(run, PcOutcome::Timeout, "no acknowledgement");
        // A record counts as acknowledged only when the single byte read back equals the sum
        // appended by PcRecordsFromHexText.
        if (received[0] != record.back())
            return Finish(run, PcOutcome::WrongAcknowledge, "wrong acknowledgement");
        ++run.recordsAcknowledged;
    }

    port.Purge();
    // Purge drops anything left over from the record phase; a typed loader gets 5000 ms per reply,
    // an untyped one 25000 ms for its only reply.
    port.ReadTimeout(typed ? 5000 : 25000);
    if (port.Read(received, 1) == 0)
        return Finish(run, PcOutcome::FlashTimeout, "no flash reply");
    run.flashBytes.push_back(received[0]);
    if (received[0] == 0xAA)
        return Finish(run, PcOutcome::Success, "");
    // Only a typed loader may answer 0x55 and keep the wait going; any other byte ends the run as
    // failed.
    if (!typed || received[0] != 0x55)
        return Finish(run, PcOutcome::FlashFailed, "unexpected flash reply");
    for (;;) {
        if (port.Read(received, 1) != 0)
            run.flashBytes.push_back(received[0]);
        // Purging after every reply discards any extra queued bytes, so each pass acts on one
        // fresh byte.
        port.Purge();
        if (received[0] == 0xAA)
            return Finish(run, PcOutcome::Success, "");
        if (received[0] != 0x55)
            return Finish(run, PcOutcome::FlashFailed, "flash failed or went silent");
        // A timed-out read leaves the buffer unchanged, so clearing it makes silence reach the
        // failure branch instead of repeating the last 0x55.
        received[0] = 0;
    }
}
