/*
 * Runs one image download over a serial link to a boot loader: connect, send the header, send the
 * compressed stream in blocks, ask for the flash, then disconnect. TransferThreadProc drives a
 * CTransfer through these steps in that order on a worker thread, and reports each step through a
 * TransferReporter. Meanwhile another thread may call Interrupt or Abort at any time. The atomic
 * abort flags are the shared state: each step checks m_bAbort before it sends, and a failing step
 * goes through EndInterrupted, which disconnects and closes only a link that Interrupt cut.
 */
#include "Transfer.h"

#include "DownloadState.h"
#include "ImageFile.h"
#include "LinkFrame.h"

#include <platform/base.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifndef NDEBUG
// Trace output goes to stderr only in debug builds; with NDEBUG the calls expand to nothing, so
// their arguments are not evaluated.
#define TRANSFER_TRACE(...) std::fprintf(stderr, __VA_ARGS__)
#else
#define TRANSFER_TRACE(...) ((void)0)
#endif

namespace {

// Log messages of the download.
constexpr unsigned kMsgConnectFailed = 110;
constexpr unsigned kMsgLinkError = 111;
constexpr unsigned kMsgDisconnecting = 115;
constexpr unsigned kMsgDownloading = 129;
constexpr unsigned kMsgFlashing = 131;

} // namespace

// "%%" writes a literal percent sign, so 42 becomes "42 %"; 32 bytes hold any int.
std::string PercentText(int percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", percent);
    return text;
}

// Call before Connect: the flags are reset here, so an Abort that comes between this call and
// Connect is not wiped out by Connect.
void CTransfer::PrepareDownload()
{
    m_bAbort.store(0);
    m_bUserAbort.store(0);
    m_bFarewell.store(false);
    m_bPrepared.store(true);
}

bool CTransfer::Connect(const std::string& port, DWORD baudRate)
{
    // After PrepareDownload the abort state is already fresh and may hold an early abort.
    if (!m_bPrepared.exchange(false)) {
        m_bAbort.store(0);
        m_bUserAbort.store(0);
    }
    // Forgets the data and reporter of any earlier download, so SetFileToSend must follow each
    // Connect.
    m_bConnected.store(0);
    m_pData = nullptr;
    m_dwDataSize = 0;
    m_pProgress = nullptr;

    if (m_bAbort.load())
        return false;
    // A failed Open ends the connect at once; only the handshake below is repeated.
    if (!Open(port, baudRate))
        return false;
    // The user restarts the controller meanwhile; there is no limit on the attempts.
    while (!m_bAbort.load() && !m_bConnected.load()) {
        const DWORD started = PlatformTickCount();
        if (SendData(CMD_CONNECT, nullptr, 0, CONNECT_ACK_TIMEOUT, true)) {
            m_bConnected.store(1);
            TRANSFER_TRACE("Connection initiated\r\n");
            break;
        }
        Purge();
        // A wrong answer or a failed write ends an attempt early; keep to one attempt per wait.
        const DWORD spent = PlatformTickCount() - started;
        if (spent < CONNECT_ACK_TIMEOUT && !m_bAbort.load())
            Sleep(CONNECT_ACK_TIMEOUT - spent);
    }
    return !m_bAbort.load();
}

bool CTransfer::DoTransferHeader(DWORD compressedSize, DWORD uncompressedSize, DWORD jumpAddress)
{
    if (m_bAbort.load())
        return false;
    BYTE payload[IMAGE_HEADER_PAYLOAD_SIZE];
    // The header's fourth field is always sent as 0.
    EncodeImageHeader(ImageHeaderPayload{ compressedSize, uncompressedSize, jumpAddress, 0 }, payload);
    if (!SendData(CMD_DATA, payload, sizeof payload, HEADER_ACK_TIMEOUT, true)) {
        TRANSFER_TRACE("TRANSFER SendData failed, %s, line %d\n", __FILE__, __LINE__);
        return false;
    }
    TRANSFER_TRACE("Header sent\r\n");
    return true;
}

// Only a null pointer is rejected; a size of 0 is accepted. A null reporter keeps the one already
// set.
bool CTransfer::SetFileToSend(const BYTE* data, DWORD size, TransferReporter* progress)
{
    if (data == nullptr)
        return false;
    m_pData = data;
    m_dwDataSize = size;
    if (progress != nullptr)
        m_pProgress = progress;
    return true;
}

bool CTransfer::DoTransferFile()
{
    if (!m_bConnected.load())
        return false;
    // step is the percent each block adds. With 3 blocks it is 33.33, so the reporter sees 0, 33,
    // 66 and then the truncated total. With no blocks the loop does not run and only 0 is
    // reported.
    const DWORD blocks = BlockCount(m_dwDataSize);
    const double step = blocks == 0 ? 100.0 : 100.0 / blocks;
    double progress = 0.0;
    if (m_pProgress != nullptr)
        m_pProgress->SetProgress(0);

    BYTE block[LINK_BLOCK_SIZE];
    DWORD remaining = m_dwDataSize;
    for (DWORD i = 0; i < blocks; ++i) {
        if (m_bAbort.load()) {
            TRANSFER_TRACE("TRANSFER Transfer aborted by user\n");
            return false;
        }
        // Every block but the last is LINK_BLOCK_SIZE bytes; the last one carries the remainder.
        const DWORD chunk = std::min(remaining, LINK_BLOCK_SIZE);
        std::memcpy(block, m_pData, chunk);
        if (!SendData(CMD_DATA, block, chunk, BLOCK_ACK_TIMEOUT, true)) {
            TRANSFER_TRACE("TRANSFER SendData failed, %s, line %d\n", __FILE__, __LINE__);
            return false;
        }
        m_pData += chunk;
        remaining -= chunk;
        progress += step;
        if (m_pProgress != nullptr)
            m_pProgress->SetProgress(static_cast<int>(progress));
    }
    return true;
}

bool CTransfer::WaitForFlash(DWORD timeoutMs)
{
    if (m_bAbort.load())
        return false;
    // The wait comes from the caller; TransferThreadProc derives it from the stream size and
    // ignores the result.
    return SendData(CMD_FLASH, nullptr, 0, timeoutMs, true);
}

bool CTransfer::Disconnect()
{
    if (m_bAbort.load())
        return false;
    // Unlike the other commands, the disconnect frame is sent with a zero wait and false as the
    // last argument.
    if (!SendData(CMD_DISCONNECT, nullptr, 0, 0, false))
        return false;
    TRANSFER_TRACE("Disconnected\r\n");
    return true;
}

// Callable from another thread. Before the link is up, it aborts and closes at once. Once
// connected, it only raises the flags; the worker's next m_bAbort check fails its step, and the
// farewell disconnect is then sent through EndInterrupted.
void CTransfer::Interrupt()
{
    if (!m_bConnected.load()) {
        Abort();
        return;
    }
    m_bFarewell.store(true);
    m_bUserAbort.store(1);
    m_bAbort.store(1);
}

void CTransfer::EndInterrupted()
{
    // exchange runs the farewell at most once per Interrupt, even if both a failed step and a
    // failed Disconnect reach here.
    if (!m_bFarewell.exchange(false))
        return;
    // The boot loader would wait for the rest of the image; the disconnect lets it go back to
    // waiting for a new download.
    if (SendData(CMD_DISCONNECT, nullptr, 0, 0, false))
        Drain();
    // The port is closed whether or not the disconnect frame could be sent.
    Close();
}

// Sends nothing and closes the port from the calling thread; the worker stops at its next m_bAbort
// check.
void CTransfer::Abort()
{
    TRANSFER_TRACE("TRANSFER Aborting now!!!\n");
    m_bAbort.store(1);
    m_bUserAbort.store(1);
    Close();
}

// Returns 1 for an incomplete job and 0 for a finished download. On a failed step it returns the
// user-abort flag, which tells an abort by the user apart from a link failure.
DWORD TransferThreadProc(void* argument)
{
    auto* job = static_cast<TransferJob*>(argument);
    if (job == nullptr || job->transfer == nullptr || job->reporter == nullptr || job->image == nullptr)
        return 1;
    CTransfer& transfer = *job->transfer;
    TransferReporter& reporter = *job->reporter;
    const CImageFile& image = *job->image;

    // Every failed step ends the same way: the farewell disconnect if Interrupt asked for one, a
    // log line, and the state back to ready.
    auto fail = [&](unsigned message) {
        transfer.EndInterrupted();
        reporter.LogMessage(message);
        reporter.SetState(DS_READY);
        return transfer.UserAbort();
    };

    if (!transfer.Connect(job->port, CTransfer::kBaudRate))
        return fail(kMsgConnectFailed);
    reporter.SetState(DS_DOWNLOADING);
    // A refused header is logged with the same message as a failed connect.
    if (!transfer.DoTransferHeader(image.CompressedSize(), image.UncompressedSize(), image.JumpAddress()))
        return fail(kMsgConnectFailed);
    // An empty stream has no buffer; sending it means sending no block at all.
    static const BYTE kNoData = 0;
    // SetFileToSend rejects null, so an empty stream needs some valid address.
    const BYTE* data = image.CompressedData() != nullptr ? image.CompressedData() : &kNoData;
    transfer.SetFileToSend(data, image.CompressedSize(), &reporter);
    reporter.LogMessage(kMsgDownloading);
    if (!transfer.DoTransferFile())
        return fail(kMsgLinkError);

    reporter.LogMessage(kMsgFlashing);
    // The boot loader goes on flashing without us; its answer does not change the course.
    transfer.WaitForFlash(FlashTimeout(image.CompressedSize()));
    reporter.LogMessage(kMsgDisconnecting);
    // EndInterrupted acts here only if Interrupt set the farewell flag; the download still ends as
    // done.
    if (!transfer.Disconnect())
        transfer.EndInterrupted();
    // Both states are reported, so the reporter sees the completion before it returns to ready.
    reporter.SetState(DS_DOWNLOAD_DONE);
    reporter.SetState(DS_READY);
    return 0;
}
