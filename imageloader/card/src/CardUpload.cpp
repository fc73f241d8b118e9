#include "CardUpload.h"

#include "CardDirectory.h"

#include <platform/base.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kMsgConnectFailed = 134;
constexpr UINT kMsgServerError = 135;

// Reads the local file in passes of one block. A pass shorter than a block ends the upload, so
// a file of exactly n blocks needs n + 1 passes, the last one empty; the progress advances by
// the same step after each pass and reaches 100 with the last. A transport that asks for less
// than a block gets the pass in pieces.
class BlockFileSource final : public FtpDataSource {
public:
    // Whole blocks, then the one short (possibly empty) pass that ends the upload.
    static long long PassesFor(long long fileSize) { return fileSize / kCardUploadBlockSize + 1; }

    BlockFileSource(int fd, long long fileSize, CardUploadObserver& observer, const std::atomic<bool>& abort)
        : m_fd(fd)
        , m_observer(observer)
        , m_abort(abort)
        , m_step(100.0 / static_cast<double>(PassesFor(fileSize)))
    {
    }

    std::optional<std::size_t> NextBlock(char* buffer, std::size_t capacity) override
    {
        if (m_abort.load())
            return std::nullopt;
        if (m_offset == m_filled) {
            if (m_finished)
                return 0;
            if (!ReadPass())
                return std::nullopt;
        }
        const std::size_t count = std::min(capacity, m_filled - m_offset);
        std::memcpy(buffer, m_pass.data() + m_offset, count);
        m_offset += count;
        return count;
    }

private:
    bool ReadPass()
    {
        std::size_t got = 0;
        while (got < m_pass.size()) {
            const ssize_t n = ::read(m_fd, m_pass.data() + got, m_pass.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        m_filled = got;
        m_offset = 0;
        m_finished = got < m_pass.size();
        m_progress += m_step;
        const int percent = static_cast<int>(m_progress);
        // A file that grows while it is sent must not push the bar past its end.
        m_observer.SetProgress(percent > 100 ? 100 : percent);
        return true;
    }

    int m_fd;
    CardUploadObserver& m_observer;
    const std::atomic<bool>& m_abort;
    double m_step;
    double m_progress = 0.0;
    std::vector<char> m_pass = std::vector<char>(kCardUploadBlockSize);
    std::size_t m_filled = 0;
    std::size_t m_offset = 0;
    bool m_finished = false;
};

class LocalFile {
public:
    explicit LocalFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~LocalFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;

    int Descriptor() const { return m_fd; }
    // The size of a regular file, or -1 for anything else.
    long long Size() const
    {
        struct stat status { };
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
            return -1;
        return status.st_size;
    }

private:
    int m_fd;
};

} // namespace

CCardUpload::CCardUpload(ClientFactory factory)
    : m_factory(std::move(factory))
{
}

bool CCardUpload::Fail(CardUploadObserver& observer)
{
    observer.LogMessage(kMsgServerError);
    observer.SetState(DS_READY);
    return false;
}

bool CCardUpload::PrepareDirectory(const std::string& directory)
{
    std::string current;
    if (!m_client->CurrentDirectory(current))
        return false;
    if (EqualsNoCase(current, directory))
        return true;
    if (!m_client->ChangeDirectory(directory)) {
        for (const std::string& prefix : CardDirectoryChain(directory)) {
            if (!m_client->ChangeDirectory(prefix) && !m_client->CreateDirectory(prefix))
                return false;
        }
        if (!m_client->ChangeDirectory(directory))
            return false;
    }
    return true;
}

bool CCardUpload::Run(const CardUploadRequest& request, CardUploadObserver& observer)
{
    m_client.reset();
    m_bAbort.store(false);
    observer.SetState(DS_CARD_RUNNING);
    observer.ShowRunning();

    m_client = m_factory ? m_factory() : nullptr;
    if (!m_client)
        return Fail(observer);

    FtpError connectError;
    if (!m_client->Connect(request.host, request.port, connectError)) {
        if (connectError.hasText)
            observer.LogMessage(kMsgConnectFailed);
        else
            observer.ShowException();
        m_client.reset();
        observer.SetState(DS_READY);
        return false;
    }

    // The server's current directory is read even when no change follows, as a check that
    // the session works.
    const std::string directory = CardTargetDirectory(request.cardPath);
    if (!PrepareDirectory(directory))
        return Fail(observer);

    const std::string remoteName = CardRemoteName(directory, request.localPath);
    m_client->RemoveFile(remoteName); // a missing file is fine

    LocalFile local(request.localPath);
    const long long size = local.Size();
    if (size < 0)
        return Fail(observer);

    observer.SetProgress(0);
    BlockFileSource source(local.Descriptor(), size, observer, m_bAbort);
    const FtpStoreResult stored = m_client->Store(remoteName, source);
    switch (stored.outcome) {
    case FtpStoreOutcome::Stored:
        observer.SetState(DS_CARD_DONE);
        observer.SetState(DS_READY);
        return true;
    case FtpStoreOutcome::WriteFailed:
        if (stored.error.hasText)
            observer.LogMessage(kMsgConnectFailed);
        else
            observer.ShowException();
        observer.SetProgress(0);
        return Fail(observer);
    case FtpStoreOutcome::SourceFailed:
        // A file cut short by Abort is not left on the card for the controller to boot from.
        if (m_bAbort.load())
            m_client->RemoveFile(remoteName);
        observer.SetProgress(0);
        return Fail(observer);
    case FtpStoreOutcome::NotOpened:
        break;
    }
    return Fail(observer);
}
