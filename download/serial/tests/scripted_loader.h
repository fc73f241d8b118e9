// A boot loader played by a test script on the master side of a pseudo-terminal, inside the
// test process: the transfer under test opens the slave as its port. Lets a test send exactly
// the bytes it wants (odd acknowledgements, replies back to back) and see every byte the
// transfer wrote.
#pragma once

#include <simcommon/PseudoTerminal.h>

#include <platform/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ScriptedLoader {
public:
    using Script = std::function<void(ScriptedLoader&)>;

    ScriptedLoader();
    ~ScriptedLoader();
    ScriptedLoader(const ScriptedLoader&) = delete;
    ScriptedLoader& operator=(const ScriptedLoader&) = delete;

    // Creates the pseudo-terminal and runs the script on a thread of its own.
    bool Start(Script script, std::string& error);
    const std::string& Port() const { return m_pty.SlavePath(); }
    // Waits for the script to end (it is asked to stop first).
    void Join();

    // ---- For the script (real milliseconds) ----
    // Sends the identification every everyMs until the start byte comes; false when it does
    // not come within limitMs. Bytes before the start byte are kept in Received().
    bool AnnounceUntilStart(const std::vector<BYTE>& identification, int everyMs = 5, int limitMs = 5000);
    // One whole record as the loader reads it (header, data per count unless end record, sum).
    std::optional<std::vector<BYTE>> ReadRecord(int limitMs = 5000);
    // Reads records and answers each with answer(record) until the end record was answered;
    // an empty answer stops without answering. Returns the records read.
    std::vector<std::vector<BYTE>> AnswerRecords(
        const std::function<std::optional<BYTE>(const std::vector<BYTE>&)>& answer, int limitMs = 5000);
    // Whatever comes within ms.
    std::vector<BYTE> ReadFor(int ms);
    void Send(const std::vector<BYTE>& bytes);
    void Pause(int ms);
    bool Stopping() const { return m_stop.load(); }

    // Every byte the transfer wrote, in order.
    std::vector<BYTE> Received() const;

private:
    bool ReadByte(BYTE& byte, int limitMs);

    std::atomic<bool> m_stop{ false };
    PseudoTerminal m_pty;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<BYTE> m_received;
};

// The plain 8-bit sum a correct loader answers with: the record's last byte.
inline std::optional<BYTE> SumAnswer(const std::vector<BYTE>& record)
{
    return record.back();
}
