// The host's parameter file: a UTF-8 text a person can edit, holding the target description and
// one value per parameter-table entry (format in host/README.md). Reading never loses what the
// file holds: comments, blank lines and unchanged entries are written back as they were.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ParameterFile {
public:
    // Longest value, in bytes (a page's value buffer holds it and a terminator).
    static constexpr std::size_t MaxValueBytes = 254;
    // Most entries a table may have.
    static constexpr std::size_t MaxEntries = 1024;

    // Reads the file; nullopt with a message naming the file and line when it cannot be used.
    static std::optional<ParameterFile> Load(const std::string& path, std::string& error);
    // The same for text held in memory (`sourceName` is used in messages).
    static std::optional<ParameterFile> Parse(
        const std::string& text, const std::string& sourceName, std::string& error);

    const std::string& TargetDescription() const { return m_description; }
    std::size_t EntryCount() const { return m_values.size(); }
    const std::string& Value(std::size_t index) const { return m_values.at(index); }
    // Sets an entry's value (cut to MaxValueBytes by the caller's buffers already).
    void SetValue(std::size_t index, const std::string& value);

    // The file's text with the current values: unchanged lines as they were, changed entries
    // rewritten, entries the file did not list but that now hold a value appended.
    std::string Text() const;
    // Writes Text() to `path` atomically: a temporary file beside it, flushed, then renamed over
    // it, so that the file is either the old or the new one, never a torn one. False with a
    // message when it cannot be written (the old file is then untouched).
    bool Save(const std::string& path, std::string& error) const;

    // A value as the file writes it: plain, or quoted with escapes when it needs to be.
    static std::string EncodeValue(const std::string& value);
    // An entry's line: "3 = value", or "3 =" for an empty value.
    static std::string EntryLine(std::size_t index, const std::string& value);

private:
    struct Line {
        std::string text; // the line as read (without its line break)
        std::optional<std::size_t> entry; // the entry it defines, if any
    };
    std::vector<Line> m_lines;
    std::vector<std::string> m_values;
    std::vector<std::string> m_readValues; // as the file held them, to see what changed
    std::string m_description;
    bool m_crlf = false;
    bool m_endsWithLineBreak = true;
};
