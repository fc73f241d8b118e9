// The serial OS transfer of the Download program: opens the port the gateway named, checks the
// waiting boot loader's identification, sends the OS file's records one by one with a one-byte
// acknowledgement each, and watches the flash phase with FlashNotice shown. Runs synchronously
// on the caller's thread and reports through an OsTransferObserver; Abort ends it from any other
// thread. Not for the gateway steps before it or for any window.
#pragma once

#include "OsTransferFlashNotice.h"
#include "OsTransferProtocol.h"
#include "OsTransferReport.h"
#include "SerialOsPort.h"

#include <platform/serial.h>
#include <platform/types.h>

#include <atomic>
#include <optional>
#include <string>

class OsImage;

class COsTransfer {
public:
    // flashNotice may be null (no notice). Both must outlive the transfer.
    explicit COsTransfer(OsTransferObserver& observer, FlashNoticeLauncher* flashNotice = nullptr);
    COsTransfer(const COsTransfer&) = delete;
    COsTransfer& operator=(const COsTransfer&) = delete;
    ~COsTransfer();

    // Language of the status lines and message boxes (LANG_GERMAN, LANG_FRENCH, else English).
    void SetLanguage(WORD primaryLanguage) { m_language = primaryLanguage; }
    // "COM1".."COM4" or a device path; "COMx" until the gateway's device entry names the port.
    void SetPortName(std::string name) { m_portName = std::move(name); }
    const std::string& PortName() const { return m_portName; }

    // Waits 2000 ms, then opens and sets up the port; status 106 on success. A port that
    // cannot be opened gets the "Download-Error" message box and status 102.
    bool OpenPort();
    // Closes the port; status 102.
    void ClosePort();
    // Closes the port when it is open, opens it otherwise.
    void TogglePort();
    bool IsPortOpen() const { return m_port.IsOpen(); }
    // True from the start of RunTransfer until OnFinished.
    bool IsRunning() const { return m_running.load(); }

    // The whole transfer of the loaded image to a boot loader of the target type, opening the
    // port first when it is not open. The image is rewound to its data start and must not be
    // touched by anyone else until this returns. Every ending except FlashTimeoutNotSet leaves
    // the port closed.
    OsTransferResult RunTransfer(OsImage& image, OsTargetType target);

    // From any thread, at any time: ends the running transfer (or port opening) at its current
    // step and closes the port. An abort that comes while nothing runs also ends the next
    // RunTransfer or OpenPort at once; RunTransfer forgets the abort when it returns, and
    // ClearAbort forgets it explicitly.
    void Abort();
    void ClearAbort();
    bool AbortRequested() const { return m_abort.load(); }

private:
    enum class Stage { BeforeRecords, Records, Flash };

    OsTransferResult Transfer(OsImage& image, OsTargetType target);
    OsTransferResult SendRecords(OsImage& image);
    OsTransferResult WatchFlash(OsTargetType target);
    // Reads up to size bytes into the receive buffer under the port's current time-outs.
    std::size_t ReadReply(std::size_t size, DWORD& error);
    // Reads what is already waiting behind the first byte of a reply; returns the total.
    std::size_t ReadWaiting(std::size_t have);
    bool WriteBytes(const BYTE* bytes, std::size_t size);

    OsTransferResult FailTransfer(OsTransferResult result, const std::string& detail);
    OsTransferResult FailFlash(OsTransferResult result, const std::string& detail);
    OsTransferResult EndAborted();

    void Status(unsigned id);
    void Message(const std::string& text, const std::string& caption, MessageBoxIcon icon);
    void Progress(int barPosition);
    void StartFlashNotice();
    void EndFlashNotice();

    OsTransferObserver& m_observer;
    FlashNoticeLauncher* m_flashNotice;
    SerialOsPort m_port;
    std::string m_portName = "COMx";
    WORD m_language = 0;
    HANDLE m_abortEvent = nullptr;
    std::atomic<bool> m_abort{ false };
    std::atomic<bool> m_running{ false };

    // Per run.
    Stage m_stage = Stage::BeforeRecords;
    bool m_progressShown = false;
    bool m_flashNoticeShown = false;
    COMMTIMEOUTS m_savedTimeouts{};
    OsTransferProgress m_progress;
    // Replies land at the start of this buffer; it keeps its contents between reads.
    BYTE m_receive[OS_TRANSFER_RECEIVE_BYTES] = {};
};
