// libcurl behind CardFtpClient. Every call reuses one easy handle, so curl keeps the control
// connection (and with it the server's current directory) between calls. Commands go as
// "*"-prefixed quotes so that a refused command does not make curl drop the connection; their
// replies are read from the header stream instead.
#include "CardFtpClient.h"

#include <platform/base.h>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every byte outside the unreserved set is escaped, "/" included, so the URL path reaches the
// server exactly as the caller wrote it (doubled slashes too).
std::string EscapePath(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : path) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        }
    }
    return escaped;
}

// A command argument with a line break or NUL would smuggle a second command to the server.
bool IsSafeArgument(std::string_view argument)
{
    return argument.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

class CurlFtpClient final : public CardFtpClient {
public:
    explicit CurlFtpClient(const FtpClientOptions& options)
        : m_options(options)
    {
        InitCurlOnce();
        m_curl = curl_easy_init();
    }

    ~CurlFtpClient() override
    {
        if (m_curl != nullptr)
            curl_easy_cleanup(m_curl);
    }

    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    bool Connect(const std::string& host, unsigned port, FtpError& error) override
    {
        error = {};
        if (m_curl == nullptr) {
            error = { true, "cannot create a network session" };
            return false;
        }
        const auto checked = SplitHostPort(host, port);
        if (!checked || checked->host != host) {
            error = { true, "invalid server address" };
            return false;
        }
        m_base = "ftp://" + host + ":" + std::to_string(port) + "/";
        SetCommonOptions();
        const CURLcode result = Perform(nullptr);
        if (result != CURLE_OK) {
            error = { true, ErrorText(result) };
            return false;
        }
        return true;
    }

    bool CurrentDirectory(std::string& directory) override
    {
        if (!Command("PWD"))
            return false;
        // The reply can hold up to 2048 characters of directory name.
        const auto parsed = ParsePwdReply(m_lastReply, 2048);
        if (!parsed)
            return false;
        directory = *parsed;
        return true;
    }

    bool ChangeDirectory(const std::string& directory) override { return Command("CWD " + directory); }
    bool CreateDirectory(const std::string& directory) override { return Command("MKD " + directory); }
    bool RemoveFile(const std::string& path) override { return Command("DELE " + path); }

    FtpStoreResult Store(const std::string& path, FtpDataSource& source) override
    {
        if (!Ready() || !IsSafeArgument(path) || path.empty())
            return { FtpStoreOutcome::NotOpened, { true, "invalid remote name" } };
        m_source = &source;
        m_sourceCalled = false;
        m_sourceFailed = false;
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + EscapePath(path)).c_str());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &CurlFtpClient::OnRead);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        m_lines.clear();
        const CURLcode result = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
        m_source = nullptr;

        if (result == CURLE_OK)
            return {};
        const FtpError error{ true, ErrorText(result) };
        if (m_sourceFailed)
            return { FtpStoreOutcome::SourceFailed, error };
        // curl asks for data only once the server has accepted the file and connected.
        if (!m_sourceCalled)
            return { FtpStoreOutcome::NotOpened, error };
        return { FtpStoreOutcome::WriteFailed, error };
    }

private:
    bool Ready() const { return m_curl != nullptr && !m_base.empty(); }

    void SetCommonOptions()
    {
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-"); // active mode, the control connection's address
        curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
        // The waits run on the platform's time scale like every other; curl counts the reply
        // and stall waits in whole seconds.
        const auto scaled = [](long platformMs) {
            return static_cast<long>(ScaledMilliseconds(static_cast<DWORD>(platformMs)));
        };
        const auto scaledSeconds
            = [&](long platformMs) { return std::max(1L, (scaled(platformMs) + 999) / 1000); };
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, scaled(m_options.connectTimeoutMs));
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, scaledSeconds(m_options.responseTimeoutMs));
        curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS, scaled(m_options.responseTimeoutMs));
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, scaledSeconds(m_options.stallTimeoutS * 1000));
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlFtpClient::OnReplyLine);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    }

    // A transfer-less request on the server's root: NOCWD with an absolute path keeps curl from
    // changing directory itself, so the server's current directory stays ours.
    CURLcode Perform(curl_slist* quotes)
    {
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + "%2F").c_str());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quotes);
        m_lines.clear();
        m_errorBuffer[0] = '\0';
        const CURLcode result = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        return result;
    }

    // Sends one command; true when the server answered it with a 2xx reply.
    bool Command(const std::string& command)
    {
        m_lastReply.clear();
        if (!Ready() || !IsSafeArgument(command))
            return false;
        const std::string quoted = "*" + command;
        curl_slist* quotes = curl_slist_append(nullptr, quoted.c_str());
        if (quotes == nullptr)
            return false;
        const CURLcode result = Perform(quotes);
        curl_slist_free_all(quotes);
        if (result != CURLE_OK)
            return false;
        // Our command is the last one of the request, so its reply is the last final line.
        for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
            const int code = FtpReplyCode(*line);
            if (code != 0) {
                m_lastReply = *line;
                return code >= 200 && code < 300;
            }
        }
        return false;
    }

    std::string ErrorText(CURLcode result) const
    {
        return m_errorBuffer[0] != '\0' ? std::string(m_errorBuffer)
                                        : std::string(curl_easy_strerror(result));
    }

    static size_t OnReplyLine(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<CurlFtpClient*>(user);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Keep only the recent replies; a hostile server could otherwise send lines forever.
        if (self->m_lines.size() >= 64)
            self->m_lines.erase(self->m_lines.begin());
        self->m_lines.push_back(std::move(line));
        return size * count;
    }

    static size_t OnRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<CurlFtpClient*>(user);
        self->m_sourceCalled = true;
        const auto filled = self->m_source->NextBlock(buffer, size * count);
        if (!filled) {
            self->m_sourceFailed = true;
            return CURL_READFUNC_ABORT;
        }
        return *filled;
    }

    FtpClientOptions m_options;
    CURL* m_curl = nullptr;
    std::string m_base;
    std::vector<std::string> m_lines;
    std::string m_lastReply;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    FtpDataSource* m_source = nullptr;
    bool m_sourceCalled = false;
    bool m_sourceFailed = false;
};

} // namespace

std::unique_ptr<CardFtpClient> MakeCurlFtpClient(const FtpClientOptions& options)
{
    return std::make_unique<CurlFtpClient>(options);
}
