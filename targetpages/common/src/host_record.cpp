/*
 * Reads and writes the host's parameter values, addressed by index, as text or as numbers, and
 * extracts the model name from the host's target description. ValueBuffer is the only way in and
 * gives null for a missing host, a missing array or an index past parameterCount. As a result,
 * each reader gives "" (or 0) and each writer gives false for an entry that does not exist.
 */
#include <targetpages/host_record.h>

#include <platform/base.h>

#include <cstring>
#include <string>

namespace {

char* ValueBuffer(const TargetPageHostData* host, DWORD index)
{
    if (host == nullptr || host->parameters == nullptr || index >= host->parameterCount)
        return nullptr;
    return host->parameters[index].value;
}

// The value text, never read past the buffer's size even when the host left it unterminated.
std::string_view BoundedText(const char* buffer)
{
    // Example: a buffer with no terminator at all reads as its first TargetValueBufferBytes - 1
    // bytes.
    const void* end = std::memchr(buffer, '\0', TargetValueBufferBytes);
    return std::string_view(
        buffer, end != nullptr ? static_cast<const char*>(end) - buffer : TargetValueBufferBytes - 1);
}

} // namespace

bool HasParameter(const TargetPageHostData* host, DWORD index)
{
    return ValueBuffer(host, index) != nullptr;
}

std::string_view ParameterText(const TargetPageHostData* host, DWORD index)
{
    const char* buffer = ValueBuffer(host, index);
    return buffer != nullptr ? BoundedText(buffer) : std::string_view();
}

LONG ParameterNumber(const TargetPageHostData* host, DWORD index)
{
    return static_cast<LONG>(ReadDecimalWrapped(ParameterText(host, index)));
}

std::int64_t ParameterNumber64(const TargetPageHostData* host, DWORD index)
{
    const std::string_view text = ParameterText(host, index);
    // Skips the same blanks as the C library (space and '\t' through '\r'), then an optional sign,
    // then decimal digits up to the first other character. Example: "  -42x" gives -42, and ""
    // gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint64_t>(text[i] - '0');
    return static_cast<std::int64_t>(negative ? 0u - value : value);
}

bool WriteParameterText(const TargetPageHostData* host, DWORD index, std::string_view text)
{
    char* buffer = ValueBuffer(host, index);
    if (buffer == nullptr)
        return false;
    // CopyTextBounded keeps the copy inside the host's buffer; a longer text is shortened.
    CopyTextBounded(buffer, TargetValueBufferBytes, TargetValueBufferBytes, text);
    return true;
}

bool WriteParameterNumber(const TargetPageHostData* host, DWORD index, std::int64_t number)
{
    return WriteParameterText(host, index, std::to_string(number));
}

std::string_view TargetModelName(const TargetPageHostData* host)
{
    if (host == nullptr || host->targetDescription == nullptr)
        return {};
    const std::string_view description = host->targetDescription;
    // Only the first "<name>" counts, together with the first "</name>" after it. Example:
    // "<t><name>RQ</name></t>" gives "RQ". The view points into the host's description and is
    // valid only while that text is.
    const std::size_t open = description.find("<name>");
    if (open == std::string_view::npos)
        return {};
    // 6 is the length of "<name>".
    const std::size_t start = open + 6;
    const std::size_t close = description.find("</name>", start);
    if (close == std::string_view::npos)
        return {};
    return description.substr(start, close - start);
}
