// One JSON object per line for production-line logs: an escaper for strings and a small builder
// of flat objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `text` as a quoted JSON string. Valid UTF-8 passes unchanged; any other byte (the program's
// texts are Latin-1) is taken as a Latin-1 character.
std::string JsonString(std::string_view text);

// {"key":value,...} built in insertion order.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    JsonObject& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, const std::string& value)
    {
        return Add(key, std::string_view(value));
    }
    JsonObject& Add(std::string_view key, std::int64_t value);
    JsonObject& Add(std::string_view key, int value) { return Add(key, static_cast<std::int64_t>(value)); }
    JsonObject& Add(std::string_view key, std::uint64_t value);
    JsonObject& Add(std::string_view key, double value);
    JsonObject& Add(std::string_view key, bool value);
    JsonObject& AddNull(std::string_view key);

    std::string Text() const { return m_text + "}"; }

private:
    void Key(std::string_view key);

    std::string m_text = "{";
};
