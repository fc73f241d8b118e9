/*
 * Plays the scripted boot loader. The constructor ties the pseudo-terminal to the shared stop
 * flag, Start opens it and runs the script on its own thread, and Join or the destructor sets the
 * flag and waits for that thread. Every read goes through ReadByte, which retries reads on the
 * master side, logs each byte into the mutex-guarded received list, and gives up when the stop
 * flag is set or its limit passes. AnnounceUntilStart, ReadRecord, AnswerRecords and ReadFor build
 * the loader's side of the protocol on ReadByte, and Send writes the answers back to the transfer.
 */
#include "scripted_loader.h"

#include <chrono>

using Clock = std::chrono::steady_clock;

// m_stop is declared before m_pty, so it is already constructed when the pseudo-terminal is given
// it.
ScriptedLoader::ScriptedLoader()
    : m_pty(0, m_stop)
{
}

ScriptedLoader::~ScriptedLoader()
{
    // The script's thread captures this, so it must end before the members it uses are destroyed;
    // destroying a joinable std::thread would call std::terminate.
    Join();
}

bool ScriptedLoader::Start(Script script, std::string& error)
{
    if (!m_pty.Open(error))
        return false;
    m_thread = std::thread([this, script = std::move(script)] { script(*this); });
    return true;
}

void ScriptedLoader::Join()
{
    // The flag is set first, so ReadByte, AnnounceUntilStart and Pause return early instead of
    // running to their limits.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool ScriptedLoader::ReadByte(BYTE& byte, int limitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!m_stop && Clock::now() < end) {
        if (m_pty.Read(&byte, 1, 5) == 1) {
            std::lock_guard lock(m_lock);
            // Every byte read is logged, including the ones a script throws away, such as bytes
            // before the start byte.
            m_received.push_back(byte);
            return true;
        }
    }
    return false;
}

bool ScriptedLoader::AnnounceUntilStart(const std::vector<BYTE>& identification, int everyMs, int limitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!m_stop && Clock::now() < end) {
        Send(identification);
        const auto next = Clock::now() + std::chrono::milliseconds(everyMs);
        BYTE byte = 0;
        while (Clock::now() < next) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            // When next is less than a millisecond away, left rounds to 0, and the max keeps the
            // wait at 1 ms. Any byte other than 0x66 is logged, and the wait goes on until next.
            if (ReadByte(byte, static_cast<int>(std::max<long long>(left, 1))) && byte == 0x66)
                return true;
        }
    }
    return false;
}

std::optional<std::vector<BYTE>> ScriptedLoader::ReadRecord(int limitMs)
{
    std::vector<BYTE> record;
    BYTE byte = 0;
    while (record.size() < 4) {
        if (!ReadByte(byte, limitMs))
            return std::nullopt;
        record.push_back(byte);
    }
    // Four header bytes, record[0] data bytes unless byte 3 marks the end record (type 1), then
    // one sum byte. Example: a count of 16 gives 4 + 16 + 1 = 21 bytes, and an end record gives 5.
    const std::size_t length = 4 + (record[3] == 1 ? 0 : record[0]) + 1;
    while (record.size() < length) {
        if (!ReadByte(byte, limitMs))
            return std::nullopt;
        record.push_back(byte);
    }
    return record;
}

std::vector<std::vector<BYTE>> ScriptedLoader::AnswerRecords(
    const std::function<std::optional<BYTE>(const std::vector<BYTE>&)>& answer, int limitMs)
{
    std::vector<std::vector<BYTE>> records;
    // Ends on a record that times out, on an empty answer (nothing is sent), or once the end
    // record has been answered.
    while (const auto record = ReadRecord(limitMs)) {
        records.push_back(*record);
        const std::optional<BYTE> reply = answer(*record);
        if (!reply)
            break;
        Send({ *reply });
        if ((*record)[3] == 1)
            break;
    }
    return records;
}

std::vector<BYTE> ScriptedLoader::ReadFor(int ms)
{
    std::vector<BYTE> bytes;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    BYTE byte = 0;
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (ReadByte(byte, static_cast<int>(std::max<long long>(left, 1))))
            bytes.push_back(byte);
    }
    return bytes;
}

void ScriptedLoader::Send(const std::vector<BYTE>& bytes)
{
    if (!bytes.empty())
        m_pty.Answer(bytes.data(), bytes.size());
}

void ScriptedLoader::Pause(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in 1 ms steps, so Join can cut a pause short.
    while (!m_stop && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<BYTE> ScriptedLoader::Received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}
