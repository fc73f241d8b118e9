/*
 * Reads the system events from target XML with libxml2. The public readers check the size and then
 * call Parse, which handles blank text, builds a parser context and parses the text in memory.
 * CollectEvents then walks the document element's children. Each "systemevent" child gets its
 * first "id" and "name" child elements, read as trimmed text of limited length. Failures go into
 * status and detail; nothing is printed and nothing is thrown.
 */
#include <targetpages/target_xml.h>

#include <platform/base.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace {

// Parse options: never fetch anything from the network, never expand external entities, and
// keep libxml2 from printing; errors come back through the context.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Target descriptions are small; a larger file is not one.
constexpr std::streamoff LargestFile = 16 * 1024 * 1024;

void InitialiseParserOnce()
{
    // call_once initialises the parser exactly once, even when two threads read their first file
    // at the same time.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Deleters that hand libxml2's objects back to its own free functions when a unique_ptr goes out
// of scope.
struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct XmlTextDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

bool IsBlank(char c)
{
    // Vertical tab and form feed are not trimmed here; ReadEventNumber skips them on its own.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text of the node and everything below it, trimmed and cut like the pages' conversion buffer.
std::string TextOf(const xmlNode* node)
{
    // xmlNodeGetContent joins the text of every node below this one, so markup nested inside an id
    // or name does not hide its text. A null result reads as "".
    std::unique_ptr<xmlChar, XmlTextDeleter> content(xmlNodeGetContent(node));
    if (!content)
        return {};
    const std::string_view text = Trimmed(reinterpret_cast<const char*>(content.get()));
    return std::string(Utf8PrefixBytes(text, SystemEventTextBytes));
}

// The element's name as written in the file: a prefixed "p:id" is not "id".
bool NameIs(const xmlNode* node, const char* name)
{
    if (node->type != XML_ELEMENT_NODE)
        return false;
    // An unprefixed default namespace still matches, because only a prefix makes the name differ.
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        return false;
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* FirstChildElement(const xmlNode* parent, const char* name)
{
    // Only direct children are searched, and the first match wins, so a second "id" or "name" is
    // ignored.
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (NameIs(child, name))
            return child;
    return nullptr;
}

std::string DescribeError(const xmlParserCtxt* context, const std::string& sourceName)
{
    const xmlError* error = xmlCtxtGetLastError(const_cast<xmlParserCtxt*>(context));
    if (error == nullptr || error->message == nullptr)
        return sourceName + ": not readable as XML";
    // Example: "events.xml:3: <message>". The message is trimmed because libxml2's messages end
    // with a line break.
    return sourceName + ":" + std::to_string(error->line) + ": " + std::string(Trimmed(error->message));
}

EventListReading CollectEvents(const xmlDoc* doc, std::size_t capacity, const std::string& sourceName)
{
    EventListReading reading;
    const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(doc));
    // A document without a document element counts as EmptyDocument, like an empty file.
    if (root == nullptr) {
        reading.status = EventListStatus::EmptyDocument;
        reading.detail = sourceName + ": no document element";
        return reading;
    }
    reading.status = EventListStatus::Read;
    // Only direct children of the document element are looked at; "systemevent" elements deeper
    // down are not read.
    for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (!NameIs(child, "systemevent"))
            continue;
        const xmlNode* id = FirstChildElement(child, "id");
        const long long number = id != nullptr ? ReadEventNumber(TextOf(id)) : 0;
        // A missing "id" reads as 0. Like any number outside 1000..1249, it is skipped without
        // counting as left out.
        if (number < FirstSystemEvent || number > LastSystemEvent)
            continue;
        // The capacity is checked only for events in range. Example: with capacity 2 and ids 1000,
        // 5, 1001, 1002, the events kept are 1000 and 1001, eventsLeftOut is 1, and 5 is not
        // counted. With capacity 0, every event in range is left out.
        if (reading.events.size() >= capacity) {
            ++reading.eventsLeftOut;
            continue;
        }
        SystemEvent event;
        event.number = static_cast<WORD>(number);
        const xmlNode* name = FirstChildElement(child, "name");
        // Without a "name", the event is kept with an empty name and named false.
        event.named = name != nullptr;
        if (event.named)
            event.name = TextOf(name);
        reading.events.push_back(std::move(event));
    }
    return reading;
}

EventListReading Parse(std::string_view xml, std::size_t capacity, const std::string& sourceName)
{
    InitialiseParserOnce();
    EventListReading reading;
    // Blank text is answered as EmptyDocument before libxml2 is involved.
    if (Trimmed(xml).empty()) {
        reading.status = EventListStatus::EmptyDocument;
        reading.detail = sourceName + ": the file is empty";
        return reading;
    }
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        // status keeps its default of LoadError.
        reading.detail = sourceName + ": no memory for the XML parser";
        return reading;
    }
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(xmlCtxtReadMemory(
        context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, ParseOptions));
    if (!doc) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        // libxml2's "document is empty" error is reported as EmptyDocument; every other parse
        // error is reported as LoadError.
        reading.status = error != nullptr && error->code == XML_ERR_DOCUMENT_EMPTY
            ? EventListStatus::EmptyDocument
            : EventListStatus::LoadError;
        reading.detail = DescribeError(context.get(), sourceName);
        return reading;
    }
    return CollectEvents(doc.get(), capacity, sourceName);
}

} // namespace

long long ReadEventNumber(std::string_view text)
{
    std::size_t i = 0;
    // Leading blanks include '\v' and '\f' as well as the characters IsBlank covers.
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long long Ceiling = 1LL << 32;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(Ceiling, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

EventListReading ReadEventListText(std::string_view xml, std::size_t capacity, const std::string& sourceName)
{
    // The same 16 MiB limit as for files; the result is a LoadError.
    if (xml.size() > static_cast<std::size_t>(LargestFile)) {
        EventListReading reading;
        reading.detail = sourceName + ": too large for a target description";
        return reading;
    }
    return Parse(xml, capacity, sourceName);
}

EventListReading ReadEventListFile(const std::string& path, std::size_t capacity)
{
    EventListReading reading;
    std::error_code error;
    // A folder is refused by name before any attempt to open it, so the detail says what the path
    // really is.
    if (std::filesystem::is_directory(path, error)) {
        reading.detail = "cannot open " + path + ": it is a folder, not a file";
        return reading;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reading.detail = "cannot open " + path + ": " + std::strerror(errno);
        return reading;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 when the position cannot be read; both that case and a file over LargestFile
    // are refused here.
    if (size < 0 || size > LargestFile) {
        reading.detail = path + ": not a readable file of at most 16 MiB";
        return reading;
    }
    file.seekg(0);
    std::string content(static_cast<std::size_t>(size), '\0');
    if (!file.read(content.data(), size)) {
        reading.detail = "cannot read " + path;
        return reading;
    }
    // The path serves as the source name, so parse details name the file.
    return Parse(content, capacity, path);
}
