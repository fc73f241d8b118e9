// Writes dialogs and string tables back as a resource script, in one canonical order, so that
// two sets of resources compare as texts.
#include <platform/ui/resource_script.h>

#include <platform/quoted_text.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// A null text is written as the quoted empty text, so every field still produces a token and the
// line layout stays the same whether or not the text is present.
std::string Quoted(const char* text)
{
    return QuoteText(text != nullptr ? text : "");
}

std::string Hex(DWORD value)
{
    char buffer[16];
    // The value is written as uppercase hex with a 0x prefix, for example 0x50C800C4; the longest
    // result is "0xFFFFFFFF", which fits the buffer together with its terminator.
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(value));
    return buffer;
}

std::string Rect(short x, short y, short cx, short cy)
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(cx) + " " + std::to_string(cy);
}

std::string Dialog(const DialogResource& d)
{
    const DialogTemplate& t = *d.dialog;
    std::string out = "LANGUAGE " + std::to_string(d.language) + "\nDIALOG ";
    // A name with empty text is a numbered dialog and is written as its bare decimal id; any other
    // name is written quoted.
    out += d.name.text.empty() ? std::to_string(d.name.id) : Quoted(d.name.text.c_str());
    out += " " + Rect(t.x, t.y, t.cx, t.cy) + "\n";
    out += "  STYLE " + Hex(t.style) + "\n  EXSTYLE " + Hex(t.exStyle) + "\n";
    out += "  CAPTION " + Quoted(t.caption) + "\n";
    out += "  FONT " + std::to_string(t.fontPoints) + " " + Quoted(t.fontName) + "\nBEGIN\n";
    // Controls keep their order in the template, because that order is part of the dialog itself.
    for (const DialogItemTemplate& item : t.items) {
        out += "  CONTROL " + std::string(item.className != nullptr ? item.className : "") + " "
            + Quoted(item.text);
        out += " " + std::to_string(item.id) + " " + Rect(item.x, item.y, item.cx, item.cy) + " "
            + Hex(item.style);
        out += " EXSTYLE " + Hex(item.exStyle) + "\n";
    }
    return out + "END\n";
}

} // namespace

std::string WriteResourceScript(
    const std::vector<DialogResource>& dialogs, const std::vector<StringTableResource>& stringTables)
{
    std::vector<const DialogResource*> orderedDialogs;
    for (const DialogResource& d : dialogs)
        orderedDialogs.push_back(&d);
    // Numbered dialogs have empty text, so they sort before named ones and among themselves by id:
    // ids 5 and 3 and the name "ABOUT" come out as 3, 5, "ABOUT". stable_sort keeps duplicates of
    // the full key in input order.
    std::stable_sort(orderedDialogs.begin(), orderedDialogs.end(), [](const auto* a, const auto* b) {
        return std::tie(a->name.text, a->name.id, a->language)
            < std::tie(b->name.text, b->name.id, b->language);
    });
    std::string out;
    for (const DialogResource* d : orderedDialogs)
        out += Dialog(*d);

    // Every string is flattened together with its table's language, so several tables of one
    // language merge into a single block.
    std::vector<std::pair<LANGID, const StringResource*>> strings;
    for (const StringTableResource& table : stringTables)
        for (const StringResource& s : table.strings)
            strings.push_back({ table.language, &s });
    std::stable_sort(strings.begin(), strings.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second->id) < std::tie(b.first, b.second->id);
    });
    // Pairs (1033,5), (1031,2), (1033,1) sort to (1031,2), (1033,1), (1033,5), giving two blocks:
    // one header opens each run of a language, and the END below closes it when the next language
    // differs or the list ends.
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i == 0 || strings[i].first != strings[i - 1].first)
            out += "LANGUAGE " + std::to_string(strings[i].first) + "\nSTRINGTABLE\nBEGIN\n";
        out += "  " + std::to_string(strings[i].second->id) + " " + Quoted(strings[i].second->text) + "\n";
        if (i + 1 == strings.size() || strings[i + 1].first != strings[i].first)
            out += "END\n";
    }
    return out;
}
