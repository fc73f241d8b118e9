// The FTP operations the memory-card upload needs, as one connection that stays logged in
// between them: anonymous login in active mode, current directory, change and create
// directory, delete, and a binary store fed in blocks. The libcurl implementation is in
// CardFtpCurl.cpp; tests may put their own behind this interface. Not for listing or reading.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr unsigned kDefaultFtpPort = 21;

// 21, unless CORVANE_FTP_PORT names another port (test servers cannot bind 21).
unsigned DefaultFtpPort();

struct FtpHostPort {
    std::string host;
    unsigned port = 0;
};
// "host" or "host:port"; the port falls back to defaultPort. Nullopt for an empty or
// malformed host (only letters, digits, ".", "-" and "_") or a port outside 1..65535.
std::optional<FtpHostPort> SplitHostPort(std::string_view text, unsigned defaultPort);

// The three-digit code of a final reply line ("257 ..."), or 0 for anything else.
int FtpReplyCode(std::string_view line);
// The directory quoted in a "257" reply to PWD, with doubled quotes undone. Nullopt when the
// line is no such reply or the name is longer than maxLength characters.
std::optional<std::string> ParsePwdReply(std::string_view line, std::size_t maxLength);

// Where the bytes of a store come from: each call fills at most capacity bytes.
class FtpDataSource {
public:
    virtual ~FtpDataSource() = default;
    // The number of bytes placed in buffer, 0 at the end; nullopt when the source failed.
    virtual std::optional<std::size_t> NextBlock(char* buffer, std::size_t capacity) = 0;
};

struct FtpError {
    bool hasText = false; // the error came with a text (decides between a log line and a box)
    std::string text;
};

enum class FtpStoreOutcome {
    Stored, // every byte arrived and the server confirmed
    NotOpened, // the server refused the file before any data moved
    WriteFailed, // the connection or the server failed while data moved
    SourceFailed, // the local side could not deliver its bytes
};

struct FtpStoreResult {
    FtpStoreOutcome outcome = FtpStoreOutcome::Stored;
    FtpError error;
};

class CardFtpClient {
public:
    virtual ~CardFtpClient() = default;
    // Anonymous login in active mode; false with the error when the server cannot be reached
    // or refuses the login.
    virtual bool Connect(const std::string& host, unsigned port, FtpError& error) = 0;
    virtual bool CurrentDirectory(std::string& directory) = 0;
    virtual bool ChangeDirectory(const std::string& directory) = 0;
    virtual bool CreateDirectory(const std::string& directory) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // Binary store of path, pulling the bytes from source until it reports the end.
    virtual FtpStoreResult Store(const std::string& path, FtpDataSource& source) = 0;
};

struct FtpClientOptions {
    long connectTimeoutMs = 20000; // reaching the server
    long responseTimeoutMs = 60000; // waiting for a reply or for the server's data connection
    long stallTimeoutS = 60; // a store that moves no byte for this long fails
};

// A client over libcurl: one easy handle, so the control connection stays open between calls
// until the client is destroyed.
std::unique_ptr<CardFtpClient> MakeCurlFtpClient(const FtpClientOptions& options = {});
