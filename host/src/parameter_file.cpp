/*
 * Reads, checks and writes parameter files. Each line that is neither blank nor a comment is
 * "target = text", "count = N" or "ENTRY = value", and a value may be quoted with escapes. Parse
 * keeps every line as read, so Text rewrites only entries whose value changed, appends new
 * non-empty ones, and keeps comments, order, line-break style and the final break. Load caps the
 * size and passes the bytes to Parse; SetValue changes values; Save writes Text to a temporary
 * file and renames it over the target.
 */
#include <host/parameter_file.h>

#include <platform/base.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Load stops once the text read so far passes this size.
constexpr std::size_t LargestFile = 4 * 1024 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only space and tab are cut; a carriage return stays part of the text.
std::string Trim(const std::string& text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t FirstInvalidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; e.g. 0xC3 has top bits 110, so
        // two bytes. For length two, the leads 0xC0 and 0xC1 are refused.
        std::size_t length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6         ? 2
            : (byte >> 4) == 0xE         ? 3
            : (byte >> 3) == 0x1E        ? 4
                                         : 0;
        // A sequence cut off by the end of the text is also reported at its lead byte.
        if (length == 0 || i + length > text.size() || (length == 2 && byte < 0xC2))
            return i;
        // Each following byte must have the form 10xxxxxx; e.g. C3 A9 passes, while C3 41 fails at
        // the C3.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::string::npos;
}

// Quotes are added exactly where a bare value would not read back the same. Trim would drop
// leading or trailing blanks, a leading quote would start decoding, and Parse refuses control
// characters.
bool NeedsQuotes(const std::string& value)
{
    if (value.empty())
        return false;
    if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"')
        return true;
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A quoted value: "..." with \" \\ \n \r \t \xHH. False with a message for anything else.
bool DecodeQuoted(const std::string& quoted, std::string& value, std::string& problem)
{
    // The text passed in always starts with a quote, so it needs at least two characters and a
    // final quote; a lone quote fails.
    if (quoted.size() < 2 || quoted.back() != '"') {
        problem = "the quoted value has no closing quote";
        return false;
    }
    value.clear();
    // Runs over the characters between the outer quotes; a bare quote inside is an error, so "a"b"
    // fails instead of ending early.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') {
            problem = "a quote inside a quoted value must be written \\\"";
            return false;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash right before the closing quote would escape that quote, leaving the value
        // unclosed.
        if (i + 2 >= quoted.size()) {
            problem = "the quoted value ends with a lone backslash";
            return false;
        }
        c = quoted[++i];
        switch (c) {
        case '"':
            value += '"';
            break;
        case '\\':
            value += '\\';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'x': {
            // Two hex digits follow; e.g. \x1F gives byte 31. The pair 00 is refused, which
            // matches Parse's refusal of NUL bytes.
            const int high = i + 2 < quoted.size() - 1 ? HexDigitValue(quoted[i + 1]) : -1;
            const int low = high >= 0 ? HexDigitValue(quoted[i + 2]) : -1;
            if (low < 0 || (high == 0 && low == 0)) {
                problem = "\\x needs two hexadecimal digits (not 00)";
                return false;
            }
            value += static_cast<char>(high * 16 + low);
            // Skips to the second digit; the loop's own increment then moves past it.
            i += 2;
            break;
        }
        default:
            problem = std::string("unknown escape \\") + c;
            return false;
        }
    }
    return true;
}

bool ReadEntryIndex(const std::string& key, std::size_t& index)
{
    // Accepts one to four decimal digits only, so no sign, no blanks and no overflow; e.g. "0042"
    // gives 42, and "12345" is refused.
    if (key.empty() || key.size() > 4)
        return false;
    index = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

} // namespace

// An empty value is written as "N =" with no trailing blank; e.g. entry 3 with "a b" gives "3 = a
// b".
std::string ParameterFile::EntryLine(std::size_t index, const std::string& value)
{
    return std::to_string(index) + (value.empty() ? " =" : " = " + EncodeValue(value));
}

std::string ParameterFile::EncodeValue(const std::string& value)
{
    if (!NeedsQuotes(value))
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // Other control characters become uppercase \xHH, which DecodeQuoted reads back; e.g.
            // byte 1 becomes \x01.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                quoted += hex;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::optional<ParameterFile> ParameterFile::Parse(
    const std::string& input, const std::string& sourceName, std::string& error)
{
    std::string text = input;
    ParameterFile file;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (text.find('\0') != std::string::npos) {
        error = sourceName + ": holds a NUL byte; a parameter file is text";
        return std::nullopt;
    }
    if (const std::size_t bad = FirstInvalidUtf8(text); bad != std::string::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
        error
            = sourceName + ":" + std::to_string(line) + ": not UTF-8 text (byte " + std::to_string(bad) + ")";
        return std::nullopt;
    }
    // A single CRLF anywhere makes Text end every line with CRLF.
    file.m_crlf = text.find("\r\n") != std::string::npos;
    // An empty file counts as ending with a break, so each entry appended to it ends with a line
    // break.
    file.m_endsWithLineBreak = text.empty() || text.back() == '\n';

    std::optional<std::size_t> declaredCount;
    bool haveDescription = false;
    std::vector<std::optional<std::string>> values;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string raw = text.substr(start, end - start);
        // A carriage return belongs to the line break only right before a line feed.
        if (end < text.size() && !raw.empty() && raw.back() == '\r')
            raw.pop_back();
        start = end + 1;
        ++number;
        const std::string where = sourceName + ":" + std::to_string(number) + ": ";
        // Each line is kept without its break, so Text can write unchanged lines back byte for
        // byte.
        Line line{ raw, std::nullopt };
        const std::string trimmed = Trim(raw);
        // Blank and comment lines are kept but carry no entry; '#' counts only as the first
        // non-blank character.
        if (trimmed.empty() || trimmed.front() == '#') {
            file.m_lines.push_back(std::move(line));
            continue;
        }
        // Tabs pass as blanks. Any other control character in the line, quoted or not, is refused
        // and can only be written as an escape.
        if (std::any_of(trimmed.begin(), trimmed.end(),
                [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; })) {
            error = where + "a control character outside quotes; write the value in quotes with escapes";
            return std::nullopt;
        }
        // The first '=' splits key from value, so the value may hold further '=' signs; e.g. "4 =
        // a=b" gives "a=b".
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            error = where + "expected \"key = value\" (or a comment starting with #)";
            return std::nullopt;
        }
        const std::string key = Trim(trimmed.substr(0, equals));
        const std::string written = Trim(trimmed.substr(equals + 1));
        std::string value = written;
        std::string problem;
        // Only a value that starts with a quote is decoded; a bare value is taken as written,
        // including any quotes inside it.
        if (!written.empty() && written.front() == '"' && !DecodeQuoted(written, value, problem)) {
            error = where + problem;
            return std::nullopt;
        }
        std::size_t index = 0;
        if (key == "target") {
            if (haveDescription) {
                error = where + "a second \"target\" line";
                return std::nullopt;
            }
            haveDescription = true;
            file.m_description = value;
        } else if (key == "count") {
            std::size_t count = 0;
            // count follows the entry-number rules (up to four digits) and may not exceed
            // MaxEntries; a bad value is reported before a repeated count.
            if (!ReadEntryIndex(value, count) || count > MaxEntries) {
                error = where + "count must be a number from 0 to " + std::to_string(MaxEntries);
                return std::nullopt;
            }
            if (declaredCount) {
                error = where + "a second \"count\" line";
                return std::nullopt;
            }
            declaredCount = count;
        } else if (ReadEntryIndex(key, index)) {
            if (index >= MaxEntries) {
                error
                    = where + "entry " + key + " is beyond the last entry " + std::to_string(MaxEntries - 1);
                return std::nullopt;
            }
            // The limit applies to the decoded value, so an escape counts as the one byte it
            // stands for.
            if (value.size() > MaxValueBytes) {
                error = where + "the value of entry " + std::to_string(index) + " is "
                    + std::to_string(value.size()) + " bytes long; at most " + std::to_string(MaxValueBytes)
                    + " fit";
                return std::nullopt;
            }
            // values grows to the highest entry seen; gaps stay empty and become empty strings
            // below.
            if (values.size() <= index)
                values.resize(index + 1);
            if (values[index]) {
                error = where + "entry " + std::to_string(index) + " is given twice";
                return std::nullopt;
            }
            values[index] = value;
            line.entry = index;
        } else {
            error = where + "unknown key \"" + key + "\" (expected target, count or an entry number)";
            return std::nullopt;
        }
        file.m_lines.push_back(std::move(line));
    }
    // The count must reach the highest entry plus one; e.g. "count = 2" with entry 2 present
    // fails.
    if (declaredCount && *declaredCount < values.size()) {
        error = sourceName + ": count is " + std::to_string(*declaredCount) + " but entry "
            + std::to_string(values.size() - 1) + " is given";
        return std::nullopt;
    }
    // With no count, the highest entry plus one sets the size; a larger count pads the list, e.g.
    // count 5 with only entry 1 gives five values.
    const std::size_t count = declaredCount ? *declaredCount : values.size();
    file.m_values.assign(count, std::string());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i])
            file.m_values[i] = *values[i];
    // The values as read are kept so that Text can tell which entries changed.
    file.m_readValues = file.m_values;
    return file;
}

std::optional<ParameterFile> ParameterFile::Load(const std::string& path, std::string& error)
{
    std::error_code fsError;
    if (std::filesystem::is_directory(path, fsError)) {
        error = "cannot read the parameter file " + path + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the parameter file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    // Reads in 64 KiB chunks; the last partial chunk is still taken through gcount, even though
    // read reports failure for it.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so at most one chunk beyond the limit is ever held.
        if (text.size() > LargestFile) {
            error = path + ": larger than 4 MiB; not a parameter file";
            return std::nullopt;
        }
    }
    return Parse(text, path, error);
}

void ParameterFile::SetValue(std::size_t index, const std::string& value)
{
    // at throws for an index outside the entry count; StoreInto keeps within that count.
    m_values.at(index) = value;
}

std::string ParameterFile::Text() const
{
    const char* lineBreak = m_crlf ? "\r\n" : "\n";
    std::vector<bool> listed(m_values.size(), false);
    std::vector<std::string> out;
    for (const Line& line : m_lines) {
        // A line whose entry is beyond the current count is copied unchanged.
        if (line.entry && *line.entry < m_values.size()) {
            const std::size_t i = *line.entry;
            listed[i] = true;
            // An unchanged value keeps its original line, including its quoting and spacing.
            if (m_values[i] != m_readValues[i]) {
                // Keep the line's indentation; rewrite key and value.
                const std::size_t indent = line.text.find_first_not_of(" \t");
                out.push_back(line.text.substr(0, indent) + EntryLine(i, m_values[i]));
                continue;
            }
        }
        out.push_back(line.text);
    }
    // Entries missing from the file that now have a value are appended in index order after all
    // kept lines; empty ones are left out.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (!listed[i] && !m_values[i].empty())
            out.push_back(EntryLine(i, m_values[i]));
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        text += out[i];
        // Every line but the last ends with a break. The last gets one if the file had one or if
        // lines were appended; e.g. "# c" without a final break, plus a new entry 0 = x, gives "#
        // c\n0 = x\n".
        if (i + 1 < out.size() || m_endsWithLineBreak || out.size() > m_lines.size())
            text += lineBreak;
    }
    return text;
}

bool ParameterFile::Save(const std::string& path, std::string& error) const
{
    namespace fs = std::filesystem;
    std::error_code fsError;
    // Write through a symbolic link to the file it names, never over the link itself.
    fs::path target = fs::exists(path, fsError) ? fs::canonical(path, fsError) : fs::path(path);
    if (fsError)
        target = path;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits in the target's folder, so the rename below stays on one file system
    // and replaces the file in one step.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp fills in the XXXXXX in place and creates the file exclusively.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot save " + path + ": cannot create a temporary file in " + folder.string() + ": "
            + std::strerror(errno);
        return false;
    }
    // On each failure after the temporary file exists, this closes and removes it and reports the
    // errno of the call that failed.
    auto fail = [&](const std::string& what) {
        const int saved = errno;
        close(fd);
        unlink(temporary.c_str());
        error = "cannot save " + path + ": " + what + ": " + std::strerror(saved);
        return false;
    };
    struct stat old { };
    // A new file gets mode 0644; an existing one keeps its mode bits (07777).
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (fchmod(fd, mode) != 0)
        return fail("cannot set the file mode");
    const std::string text = Text();
    std::size_t written = 0;
    // Loops over partial writes and retries after an interrupt; a write of zero bytes counts as
    // failure.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("write failed");
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so the name never points at data that is not yet on
    // disk.
    if (fsync(fd) != 0)
        return fail("flush failed");
    if (close(fd) != 0) {
        const int saved = errno;
        unlink(temporary.c_str());
        error = "cannot save " + path + ": " + std::strerror(saved);
        return false;
    }
    // If the rename fails, the temporary file is removed and the old file stays as it was.
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        unlink(temporary.c_str());
        error = "cannot save " + path + ": rename failed: " + std::strerror(saved);
        return false;
    }
    // The rename itself is made durable by flushing the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened or flushed does not fail the save.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
