/*
 * Exercises the FTP client's free helpers without any network: taking the numeric code from a
 * reply line, taking the directory out of a PWD reply, splitting host text into host and port, and
 * choosing the default port from the environment. Each result is compared with a literal table, so
 * a change in any rule shows up as one failing row.
 */
#include "CardFtpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FtpReply, CodeOnlyFromFinalLines)
{
    EXPECT_EQ(FtpReplyCode("257 \"/\" is the current directory."), 257);
    EXPECT_EQ(FtpReplyCode("550 No such file"), 550);
    EXPECT_EQ(FtpReplyCode("211-Features:"), 0); // continuation of a multi-line reply
    // A leading space, only two characters, or a non-digit among the first three all give 0, the
    // same as a continuation line.
    EXPECT_EQ(FtpReplyCode(" 257 x"), 0);
    EXPECT_EQ(FtpReplyCode("25"), 0);
    EXPECT_EQ(FtpReplyCode("2a7 x"), 0);
}

TEST(FtpReply, PwdDirectoryWithDoubledQuotes)
{
    struct Row {
        const char* line;
        std::optional<std::string> directory;
    };
    // Inside the quotes a doubled quote stands for one quote, so the third row yields /a "b". A
    // missing closing quote, no quotes at all, or a code other than 257 all give no directory.
    for (const Row& row : {
             Row{ "257 \"/\" is the current directory.", "/" },
             Row{ "257 \"/disk_mmc/VARNHOLT\"", "/disk_mmc/VARNHOLT" },
             Row{ "257 \"/a \"\"b\"\"\" created", "/a \"b\"" },
             Row{ "257 \"/unterminated", std::nullopt },
             Row{ "257 no quotes", std::nullopt },
             Row{ "550 \"/\"", std::nullopt },
         }) {
        EXPECT_EQ(ParsePwdReply(row.line, 2048), row.directory) << row.line;
    }
}

TEST(FtpReply, PwdDirectoryLongerThanLimitIsRefused)
{
    // 2049 characters exceed the limit of 2048 and are refused, while 2048 are accepted, so the
    // limit counts the directory itself and is inclusive.
    const std::string longName(2049, 'x');
    EXPECT_FALSE(ParsePwdReply("257 \"" + longName + "\"", 2048).has_value());
    EXPECT_TRUE(ParsePwdReply("257 \"" + longName.substr(1) + "\"", 2048).has_value());
}

TEST(FtpHost, HostWithOptionalPort)
{
    struct Row {
        const char* text;
        bool valid;
        const char* host;
        unsigned port;
    };
    // Without a colon the fallback port 21 is used. An empty host or port, port 0 or 65536,
    // trailing non-digits, a user part, a path, or a second colon all fail.
    for (const Row& row : { Row{ "192.168.119.200", true, "192.168.119.200", 21 },
             Row{ "127.0.0.1:2121", true, "127.0.0.1", 2121 }, Row{ "plc-7.local", true, "plc-7.local", 21 },
             Row{ "", false, "", 0 }, Row{ ":21", false, "", 0 }, Row{ "host:", false, "", 0 },
             Row{ "host:0", false, "", 0 }, Row{ "host:65536", false, "", 0 },
             Row{ "host:21x", false, "", 0 }, Row{ "user@host", false, "", 0 },
             Row{ "host/path", false, "", 0 }, Row{ "a:1:2", false, "", 0 } }) {
        // ASSERT stops at the first row whose validity is wrong, so the host and port are only
        // read from a parsed value.
        const auto parsed = SplitHostPort(row.text, 21);
        ASSERT_EQ(parsed.has_value(), row.valid) << row.text;
        if (parsed) {
            EXPECT_EQ(parsed->host, row.host);
            EXPECT_EQ(parsed->port, row.port);
        }
    }
}

TEST(FtpHost, PortSettingFromEnvironment)
{
    ::unsetenv("CORVANE_FTP_PORT");
    // The variable overrides 21 only when it reads as a port number. Text such as "junk" falls
    // back to 21.
    EXPECT_EQ(DefaultFtpPort(), 21u);
    ::setenv("CORVANE_FTP_PORT", "2121", 1);
    EXPECT_EQ(DefaultFtpPort(), 2121u);
    ::setenv("CORVANE_FTP_PORT", "junk", 1);
    // The variable is process-wide, so it is cleared again and later tests see the default.
    EXPECT_EQ(DefaultFtpPort(), 21u);
    ::unsetenv("CORVANE_FTP_PORT");
}

} // namespace
