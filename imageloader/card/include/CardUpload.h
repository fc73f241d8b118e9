// "Download to MMC": copies the opened image file unchanged onto the controller's memory card
// by anonymous FTP, creating the target directory when it is missing. It runs on the caller's
// thread and reports through CardUploadObserver, which the download dialog and the
// command-line tool implement. The connection of the last upload stays open until the next
// upload or until the CCardUpload object goes away.
#pragma once

#include "CardFtpClient.h"
#include "DownloadState.h"

#include <platform/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

inline constexpr std::size_t kCardUploadBlockSize = 10000;

class CardUploadObserver {
public:
    virtual ~CardUploadObserver() = default;
    // DS_CARD_RUNNING, DS_CARD_DONE and DS_READY, as the dialog's SetState takes them.
    virtual void SetState(DownloadState state) = 0;
    // A string-table id (134 connect failed, 135 server error), as the dialog's LogMessage.
    virtual void LogMessage(UINT id) = 0;
    // An error without a text: the dialog shows the message box "Exception!".
    virtual void ShowException() = 0;
    // Progress bar position and percent label ("%d %%") in one.
    virtual void SetProgress(int percent) = 0;
    // Right after DS_CARD_RUNNING: the upload holds the caller's thread from here on, so a
    // window must show its new state now or not until the upload has ended.
    virtual void ShowRunning() { }
};

struct CardUploadRequest {
    std::string host; // the address text, e.g. "192.168.119.200"
    unsigned port = DefaultFtpPort();
    std::string localPath; // the opened image file
    std::string cardPath; // from the command line; empty for the default directory
};

class CCardUpload {
public:
    using ClientFactory = std::function<std::unique_ptr<CardFtpClient>()>;

    explicit CCardUpload(ClientFactory factory = [] { return MakeCurlFtpClient(); });
    CCardUpload(const CCardUpload&) = delete;
    CCardUpload& operator=(const CCardUpload&) = delete;

    // The whole upload; true when the file is on the card. Failures have been reported to the
    // observer (log ids, state back to DS_READY) by the time it returns.
    bool Run(const CardUploadRequest& request, CardUploadObserver& observer);

    // From any thread: a running store stops before its next block, and the part already on
    // the card is removed; Run then fails as after a local read error.
    void Abort() { m_bAbort.store(true); }
    bool Aborted() const { return m_bAbort.load(); }

    // Ends the connection of the last upload, if any.
    void Close() { m_client.reset(); }
    bool HasConnection() const { return m_client != nullptr; }

private:
    bool Fail(CardUploadObserver& observer);
    bool PrepareDirectory(const std::string& directory);

    ClientFactory m_factory;
    std::unique_ptr<CardFtpClient> m_client;
    std::atomic<bool> m_bAbort{ false };
};
