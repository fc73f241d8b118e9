// The download link to the RQ700 boot loader: connect until the restarted boot loader answers,
// send the image header and the compressed image in acknowledged blocks, start the flash and
// disconnect. CTransfer speaks the protocol; TransferThreadProc runs one whole download and
// reports through a TransferReporter, which the dialog and the command-line tool implement.
#pragma once

#include "SerialCom.h"

#include <atomic>
#include <string>

class CImageFile;

// Where a download shows what happens. Called from the download thread.
class TransferReporter {
public:
    virtual ~TransferReporter() = default;
    // A DownloadState value.
    virtual void SetState(int state) = 0;
    // A string-table id of the image loader's log messages.
    virtual void LogMessage(unsigned id) = 0;
    // Progress bar position and percent label ("%d %" of the same number) in the data phase.
    virtual void SetProgress(int percent) = 0;
};

// The percent label's text for a progress value, "50 %".
std::string PercentText(int percent);

class CTransfer : public CSerial {
public:
    static constexpr DWORD kBaudRate = 115200;

    CTransfer() = default;

    // Clears the abort state for a new download. The starter of the download thread calls it
    // before the thread runs, so that an abort arriving before Connect is not forgotten.
    void PrepareDownload();

    // Opens the port and repeats the connect frame until the boot loader answers or Abort.
    bool Connect(const std::string& port, DWORD baudRate);
    bool DoTransferHeader(DWORD compressedSize, DWORD uncompressedSize, DWORD jumpAddress);
    // progress may be null; a null progress keeps the one given before.
    bool SetFileToSend(const BYTE* data, DWORD size, TransferReporter* progress);
    bool DoTransferFile();
    bool WaitForFlash(DWORD timeoutMs);
    bool Disconnect();
    // From any thread at any time: stops the running step, closes the port.
    void Abort();
    // From any thread: ends the download like Abort, but a link that is up is left in order: the
    // step in flight ends with its answer, then the download thread sends the disconnect (see
    // EndInterrupted) and closes the port.
    void Interrupt();
    // The download thread, after a step failed: the disconnect and the close that Interrupt left
    // to it, if any.
    void EndInterrupted();

    bool IsConnected() const { return m_bConnected.load() != 0; }
    bool IsAborted() const { return m_bAbort.load() != 0; }
    // 1 after a user abort; the download thread's exit code after a failure.
    DWORD UserAbort() const { return static_cast<DWORD>(m_bUserAbort.load()); }

private:
    TransferReporter* m_pProgress = nullptr;
    std::atomic<int> m_bAbort{ 0 };
    std::atomic<int> m_bConnected{ 0 };
    std::atomic<int> m_bUserAbort{ 0 };
    std::atomic<bool> m_bPrepared{ false };
    std::atomic<bool> m_bFarewell{ false };
    const BYTE* m_pData = nullptr;
    DWORD m_dwDataSize = 0;
};

// Everything one download needs; the argument of TransferThreadProc.
struct TransferJob {
    CTransfer* transfer = nullptr;
    TransferReporter* reporter = nullptr;
    const CImageFile* image = nullptr; // compressed or parsed, not touched by anyone else meanwhile
    std::string port; // "COM1".."COM4" or a device path
};

// Runs one download (connect, header, data, flash, disconnect) and reports states and log
// messages in the workflow's order. Returns 0 after success, the user-abort flag otherwise.
DWORD TransferThreadProc(void* job);
