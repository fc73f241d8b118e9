// Hive contents and the hive text format:
//
//   CorvaneHive 1
//   key "Software\\Quadrel\\ImageLoader\\Settings"
//   value "Port" sz "COM1"
//   value "LastUsedFTP" binary c0a877c8
//   value "Buffersize" dword 4096
//   value "Other" type 7 hex 4100
//
// Names and texts are quoted with backslash escapes (\\ \" \n \r \t \xHH); bytes from 0x80 up
// stay as they are, so UTF-8 text remains readable. Blank lines and lines starting with "#"
// are ignored. Values before the first key line belong to the root key.
#include "hive_data.h"
#include <platform/base.h>
#include <platform/quoted_text.h>

#include <platform/registry.h>

#include <charconv>

namespace {

std::vector<std::string> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Two lowercase digits per byte, high half first: bytes 0x41 0x00 give "4100".
void AppendHex(std::string& out, const std::vector<BYTE>& data)
{
    static const char hex[] = "0123456789abcdef";
    for (const BYTE b : data) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
}

// Reads the tokens of one line: quoted texts and bare words.
class LineReader {
public:
    explicit LineReader(std::string_view line)
        : m_line(line)
    {
    }

    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_line.size();
    }

    // A run of characters up to the next blank or tab, quotes included; nullopt at the end of the
    // line.
    std::optional<std::string> Word()
    {
        SkipBlanks();
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ' && m_line[m_pos] != '\t')
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return std::string(m_line.substr(start, m_pos - start));
    }

    // The cursor moves to quoted.end only on success, so a failed read leaves it where it was.
    std::optional<std::string> Quoted(std::string& error)
    {
        SkipBlanks();
        if (m_pos >= m_line.size() || m_line[m_pos] != '"') {
            error = "expected a quoted text";
            return std::nullopt;
        }
        QuotedText quoted = ReadQuotedText(m_line, m_pos);
        if (!quoted.error.empty()) {
            error = quoted.error;
            return std::nullopt;
        }
        m_pos = quoted.end;
        return std::move(quoted.text);
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t'))
            ++m_pos;
    }

    // A view only: the line's text must outlive the reader.
    std::string_view m_line;
    std::size_t m_pos = 0;
};

// An odd length or any non-hex digit gives nullopt; empty text gives an empty vector, which is
// valid data.
std::optional<std::vector<BYTE>> ParseHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<BYTE> data;
    data.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigitValue(text[i]);
        const int lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        data.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return data;
}

// The whole text must be an unsigned decimal that fits 32 bits: "-1", "12x" and "4294967296" all
// give nullopt.
std::optional<DWORD> ParseDecimal(std::string_view text)
{
    DWORD value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Parses the part of a value line after its name: the type and the data.
bool ParseValueData(LineReader& reader, HiveValue& value, std::string& error)
{
    const auto kind = reader.Word();
    if (!kind) {
        error = "value without type";
        return false;
    }
    if (*kind == "sz") {
        const auto text = reader.Quoted(error);
        if (!text)
            return false;
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        return true;
    }
    if (*kind == "dword") {
        const auto word = reader.Word();
        const auto number = word ? ParseDecimal(*word) : std::nullopt;
        if (!number) {
            error = "bad dword number";
            return false;
        }
        value.type = REG_DWORD;
        // Stored little-endian: 4096 becomes the bytes 00 10 00 00.
        value.data = { static_cast<BYTE>(*number), static_cast<BYTE>(*number >> 8),
            static_cast<BYTE>(*number >> 16), static_cast<BYTE>(*number >> 24) };
        return true;
    }
    if (*kind == "binary" || *kind == "type") {
        value.type = REG_BINARY;
        // "type N hex DATA" keeps any type number; the hex data is then read exactly as for
        // binary.
        if (*kind == "type") {
            const auto word = reader.Word();
            const auto number = word ? ParseDecimal(*word) : std::nullopt;
            const auto hexWord = reader.Word();
            if (!number || hexWord != "hex") {
                error = "bad typed value";
                return false;
            }
            value.type = *number;
        }
        const auto hexText = reader.Word();
        const auto data = ParseHex(hexText.value_or(""));
        if (!data) {
            error = "bad hexadecimal data";
            return false;
        }
        value.data = *data;
        return true;
    }
    error = "unknown value type \"" + *kind + "\"";
    return false;
}

} // namespace

// Only A to Z are folded; bytes from 0x80 up stay, so names with UTF-8 letters match only with the
// same case there. This lowered form is the map key for every key and value lookup.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Both parts go through SplitKeyPath, so the parts "Software\" and "\A\B" give Software\A\B, and
// two empty parts give the root, an empty path.
std::string JoinKeyPath(std::string_view base, std::string_view subKey)
{
    std::string joined;
    for (const std::string_view part : { base, subKey }) {
        for (const std::string& component : SplitKeyPath(part)) {
            if (!joined.empty())
                joined += '\\';
            joined += component;
        }
    }
    return joined;
}

bool HiveData::HasKey(std::string_view path) const
{
    // The root, the empty path, counts as present without any map entry.
    return path.empty() || keys.count(LowerAscii(path)) != 0;
}

const HiveKey* HiveData::FindKey(std::string_view path) const
{
    const auto it = keys.find(LowerAscii(path));
    return it == keys.end() ? nullptr : &it->second;
}

// Adds every missing prefix, keeping the spelling of the first creation; the result tells only
// whether the last, deepest part was new, and an empty path adds nothing and gives false.
bool HiveData::CreateKey(std::string_view path)
{
    bool created = false;
    std::string partial;
    for (const std::string& component : SplitKeyPath(path)) {
        if (!partial.empty())
            partial += '\\';
        partial += component;
        auto [it, inserted] = keys.try_emplace(LowerAscii(partial));
        if (inserted)
            it->second.path = partial;
        created = inserted;
    }
    return created;
}

const HiveValue* HiveData::FindValue(std::string_view path, std::string_view name) const
{
    const HiveKey* key = FindKey(path);
    if (key == nullptr)
        return nullptr;
    const auto it = key->values.find(LowerAscii(name));
    return it == key->values.end() ? nullptr : &it->second;
}

void HiveData::SetValue(std::string_view path, std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // The path must already be in JoinKeyPath form: CreateKey splits it, but the lookup below uses
    // it as given. For the root, the empty key's entry is made by the lookup itself.
    CreateKey(path);
    HiveKey& key = keys[LowerAscii(path)];
    key.path = key.path.empty() ? std::string(path) : key.path;
    HiveValue& value = key.values[LowerAscii(name)];
    // A value already present keeps the spelling of its name; only type and data change.
    if (value.name.empty())
        value.name = std::string(name);
    value.type = type;
    value.data = std::move(data);
}

bool HiveData::DeleteValue(std::string_view path, std::string_view name)
{
    const auto it = keys.find(LowerAscii(path));
    // An emptied key stays; false when the key or the value is missing.
    return it != keys.end() && it->second.values.erase(LowerAscii(name)) != 0;
}

std::string SerializeHive(const HiveData& hive)
{
    std::string out = "CorvaneHive 1\n";
    for (const auto& [lowerPath, key] : hive.keys) {
        // Empty keys other than the root are still written, so they survive a reload.
        if (key.path.empty() && key.values.empty())
            continue; // the root always exists
        out += "key ";
        out += QuoteText(key.path);
        out += '\n';
        for (const auto& [lowerName, value] : key.values) {
            out += "value ";
            out += QuoteText(value.name);
            if (value.type == REG_SZ) {
                out += " sz ";
                out += QuoteText(
                    std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                // data[3] is widened before the shift by 24, which would otherwise happen in int.
                // A dword whose data is not 4 bytes falls through to the typed hex form.
                const DWORD number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16)
                    | (static_cast<DWORD>(value.data[3]) << 24);
                out += " dword " + std::to_string(number);
            } else if (value.type == REG_BINARY) {
                out += " binary ";
                AppendHex(out, value.data);
            } else {
                // Any other type keeps its number, so ParseHive restores it unchanged.
                out += " type " + std::to_string(value.type) + " hex ";
                AppendHex(out, value.data);
            }
            out += '\n';
        }
    }
    return out;
}

HiveParseResult ParseHive(std::string_view text)
{
    HiveData hive;
    std::string currentKey;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    bool sawHeader = false;
    // Errors name the 1-based line they were found on.
    auto fail = [&](const std::string& why) {
        return HiveParseResult{ std::nullopt, "line " + std::to_string(lineNumber) + ": " + why };
    };
    while (start < text.size()) {
        // A last line without a newline ends at the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // CRLF line ends are accepted.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos)
            return fail("NUL byte");
        LineReader reader(line);
        // Only a "#" in the first column starts a comment; an indented one reaches the word checks
        // and fails.
        if (reader.AtEnd() || line.front() == '#')
            continue;
        const auto word = reader.Word();
        if (!sawHeader) {
            // The header must be the first line that is not blank or a comment, and nothing may
            // follow it.
            if (word != "CorvaneHive" || reader.Word() != "1" || !reader.AtEnd())
                return fail("not a Corvane hive (header \"CorvaneHive 1\" missing)");
            sawHeader = true;
            continue;
        }
        std::string error;
        if (word == "key") {
            const auto path = reader.Quoted(error);
            if (!path)
                return fail(error);
            // Normalized like every other path, so a key line with an empty name switches back to
            // the root.
            currentKey = JoinKeyPath("", *path);
            hive.CreateKey(currentKey);
        } else if (word == "value") {
            const auto name = reader.Quoted(error);
            if (!name)
                return fail(error);
            HiveValue value;
            if (!ParseValueData(reader, value, error))
                return fail(error);
            // Names compare without case here, so "Port" after "port" in one key is an error
            // rather than a replacement.
            if (hive.FindValue(currentKey, *name) != nullptr)
                return fail("value \"" + *name + "\" given twice");
            hive.SetValue(currentKey, *name, value.type, std::move(value.data));
        } else {
            return fail("unknown line \"" + std::string(line.substr(0, 40)) + "\"");
        }
        // Reached after key and value lines alike: leftover tokens fail the line.
        if (!reader.AtEnd())
            return fail("unexpected text after the value");
    }
    // Empty text is an empty hive, but text of only blank or comment lines still lacks a header
    // and fails.
    if (!sawHeader && !text.empty())
        return HiveParseResult{ std::nullopt, "not a Corvane hive (header \"CorvaneHive 1\" missing)" };
    return HiveParseResult{ std::move(hive), {} };
}
