/*
 * Holds the transport-independent parts of the FTP client: the port default, the host and port
 * check, and reading reply codes and the PWD reply. FtpReplyCode feeds ParsePwdReply, which turns
 * a 257 reply into a directory name.
 */
#include "CardFtpClient.h"

#include <platform/base.h>

#include <cstdlib>

unsigned DefaultFtpPort()
{
    const char* text = std::getenv("CORVANE_FTP_PORT");
    if (text == nullptr)
        return kDefaultFtpPort;
    char* end = nullptr;
    // The variable counts only if strtoul consumes all of it and yields 1 to 65535; otherwise
    // kDefaultFtpPort is used.
    const unsigned long port = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || port == 0 || port > 65535)
        return kDefaultFtpPort;
    return static_cast<unsigned>(port);
}

namespace {
bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
        || c == '_';
}
} // namespace

std::optional<FtpHostPort> SplitHostPort(std::string_view text, unsigned defaultPort)
{
    FtpHostPort result{ std::string(text), defaultPort };
    // Only the first colon splits, so in "a:1:2" the port text "1:2" fails the digit loop. A port
    // of up to five digits, such as 99999, passes the loop and then fails the range check.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        result.host = std::string(text.substr(0, colon));
        const std::string_view portText = text.substr(colon + 1);
        if (portText.empty() || portText.size() > 5)
            return std::nullopt;
        unsigned port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9')
                return std::nullopt;
            port = port * 10 + static_cast<unsigned>(c - '0');
        }
        result.port = port;
    }
    if (result.host.empty() || result.port == 0 || result.port > 65535)
        return std::nullopt;
    for (char c : result.host) {
        if (!IsHostCharacter(c))
            return std::nullopt;
    }
    return result;
}

int FtpReplyCode(std::string_view line)
{
    // A final reply line has a space after its three digits. A hyphen there marks a continuation
    // line of a multi-line reply, which yields 0 like any short or non-numeric line.
    if (line.size() < 4 || line[3] != ' ')
        return 0;
    int code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

std::optional<std::string> ParsePwdReply(std::string_view line, std::size_t maxLength)
{
    if (FtpReplyCode(line) != 257)
        return std::nullopt;
    const std::size_t open = line.find('"', 4);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string directory;
    // Inside the quotes a doubled quote stands for one, so 257 "/a""b" gives /a"b, and the first
    // single quote ends the name.
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                directory += '"';
                ++i;
            } else {
                // The limit is checked with Utf8Length on the unescaped name.
                if (Utf8Length(directory) > maxLength)
                    return std::nullopt;
                return directory;
            }
        } else {
            directory += line[i];
        }
    }
    return std::nullopt; // no closing quote
}
