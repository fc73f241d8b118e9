// The resource registry: what each module registered, look-up by name, type and language,
// strings and pictures.
#include "internal.h"

#include "platform_ui_embedded.h"

#include <platform/base.h>
#include <platform/modules.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace uidetail {
namespace {

enum class ResourceType { Dialog, Bitmap, Icon, Animation };

// One registered resource; HRSRC and HGLOBAL point at these.
struct Entry {
    // The type decides which of the fields below are used: dialog only for dialogs, and file with
    // width and height for bitmaps, icons and animations.
    ResourceType type;
    ResourceName name;
    LANGID language = 0;
    const DialogTemplate* dialog = nullptr;
    EmbeddedFile file;
    int width = 0;
    int height = 0;
    // This points into the owning Module's animations deque, at the copy made at registration.
    const AnimationResource* animation = nullptr;
};

struct StringEntry {
    UINT id;
    LANGID language;
    std::string text;
};

struct Module {
    HINSTANCE handle = nullptr;
    // These are deques because push_back on a deque keeps references to earlier elements valid.
    // HRSRC values and Entry::animation pointers therefore survive later registrations into the
    // same module.
    std::deque<Entry> entries;
    std::deque<StringEntry> strings;
    std::deque<AnimationResource> animations;
};

// This guards the module list and every module's deques; the helpers in this namespace that take
// no lock expect the caller to hold it.
std::mutex registryMutex;

std::deque<Module>& Modules()
{
    // The list is allocated once and never deleted, so it is not destroyed at program exit.
    static auto* modules = new std::deque<Module>;
    return *modules;
}

// The caller must hold registryMutex. A null handle means the main module. With create set, an
// unknown handle gets a new empty module appended.
Module* ModuleFor(HINSTANCE handle, bool create)
{
    if (handle == nullptr)
        handle = MainModule();
    for (Module& m : Modules())
        if (m.handle == handle)
            return &m;
    if (!create)
        return nullptr;
    Modules().push_back(Module{ handle, {}, {}, {} });
    return &Modules().back();
}

// There are three accepted forms: an integer resource, "#123" in decimal, or a text compared
// without case. Integer and "#" forms match only numbered names. "#12" matches id 12; "#12x" fails
// because parsing stops before the end, and "#" alone fails because no digit is read.
bool NameMatches(const ResourceName& name, LPCSTR wanted)
{
    if (wanted == nullptr)
        return false;
    if (IS_INTRESOURCE(wanted))
        return name.text.empty() && name.id == static_cast<WORD>(reinterpret_cast<std::uintptr_t>(wanted));
    if (wanted[0] == '#') {
        char* end = nullptr;
        const long number = std::strtol(wanted + 1, &end, 10);
        return end != wanted + 1 && *end == '\0' && name.text.empty() && name.id == number;
    }
    return !name.text.empty() && EqualsNoCase(name.text, wanted);
}

// Integer types 3 and 14 both map to Icon. Any other integer, and any text except RT_ANIMATION
// compared without case, is reported as unknown.
bool TypeOf(LPCSTR type, ResourceType& out)
{
    if (type == nullptr)
        return false;
    if (IS_INTRESOURCE(type)) {
        switch (reinterpret_cast<std::uintptr_t>(type)) {
        case 2:
            out = ResourceType::Bitmap;
            return true;
        case 3:
        case 14:
            out = ResourceType::Icon;
            return true;
        case 5:
            out = ResourceType::Dialog;
            return true;
        default:
            return false;
        }
    }
    if (EqualsNoCase(type, RT_ANIMATION)) {
        out = ResourceType::Animation;
        return true;
    }
    return false;
}

// The thread's language first, then English, then neutral, then whatever there is.
template <class T, class Matches>
const T* ChooseByLanguage(const std::deque<T>& items, Matches matches, LANGID wanted)
{
    // Besides the exact language, a match on the primary language alone ranks second. With wanted
    // 0x0407, an item in 0x0807 is chosen over one in 0x0409. Within each tier, the first matching
    // item in deque order, which is the earliest registered, wins.
    const WORD primary = PRIMARYLANGID(wanted);
    const T* exact = nullptr;
    const T* samePrimary = nullptr;
    const T* english = nullptr;
    const T* neutral = nullptr;
    const T* any = nullptr;
    for (const T& item : items) {
        if (!matches(item))
            continue;
        if (item.language == wanted && exact == nullptr)
            exact = &item;
        if (PRIMARYLANGID(item.language) == primary && samePrimary == nullptr)
            samePrimary = &item;
        if (PRIMARYLANGID(item.language) == LANG_ENGLISH && english == nullptr)
            english = &item;
        if (PRIMARYLANGID(item.language) == LANG_NEUTRAL && neutral == nullptr)
            neutral = &item;
        if (any == nullptr)
            any = &item;
    }
    for (const T* choice : { exact, samePrimary, english, neutral, any })
        if (choice != nullptr)
            return choice;
    return nullptr;
}

// The returned Entry points into the module's deque and is used after the lock is released; it
// stays usable only while the module remains registered.
const Entry* FindEntry(HINSTANCE module, LPCSTR name, ResourceType type, LANGID language)
{
    std::lock_guard lock(registryMutex);
    Module* m = ModuleFor(module, false);
    if (m == nullptr)
        return nullptr;
    return ChooseByLanguage(
        m->entries, [&](const Entry& e) { return e.type == type && NameMatches(e.name, name); }, language);
}

LANGID ThreadLanguage()
{
    return LANGIDFROMLCID(GetThreadLocale());
}

} // namespace

QPixmap RenderPicture(const EmbeddedFile& file, int width, int height)
{
    // An empty or missing file yields a null pixmap, which callers turn into a null handle.
    if (file.data == nullptr || file.size == 0)
        return QPixmap();
    const QByteArray bytes(reinterpret_cast<const char*>(file.data), static_cast<qsizetype>(file.size));
    // Any occurrence of "<svg" in the bytes selects the SVG path; everything else goes to Qt's
    // raster image loaders.
    if (bytes.contains("<svg")) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return QPixmap();
        // The requested size is used only when both dimensions are positive; otherwise the SVG's
        // own default size is used.
        const QSize size = width > 0 && height > 0 ? QSize(width, height) : renderer.defaultSize();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // The transparent fill keeps areas the SVG does not paint clear, rather than leaving
        // uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Painting must be ended before the image is converted, or the pixmap could miss what was
        // drawn.
        painter.end();
        return QPixmap::fromImage(image);
    }
    QImage image;
    if (!image.loadFromData(bytes))
        return QPixmap();
    // A raster image is scaled only when both dimensions are positive and differ from its own
    // size, and the aspect ratio may change.
    if (width > 0 && height > 0 && image.size() != QSize(width, height))
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

static HICON IconOfEntry(const Entry& entry, int largeSize)
{
    // The EmbeddedFile is copied into the callback, so the icon can render itself later at any
    // size without referring back to the Entry.
    const EmbeddedFile file = entry.file;
    return NewIconHandle([file](int size) { return RenderPicture(file, size, size); }, largeSize);
}

// The returned pointer points into storage, which must outlive every use of it.
static LPCSTR NameFromTemplateText(const QString& text, std::string& storage)
{
    storage = U(text);
    return storage.c_str();
}

HICON IconFromTemplateText(HINSTANCE module, const QString& text, int size)
{
    if (text.isEmpty())
        return nullptr;
    std::string storage;
    // Template text is looked up as a resource name, so "#5" finds the numbered icon 5 and other
    // text finds a named one.
    const Entry* entry
        = FindEntry(module, NameFromTemplateText(text, storage), ResourceType::Icon, ThreadLanguage());
    return entry != nullptr ? IconOfEntry(*entry, size) : nullptr;
}

HBITMAP BitmapFromTemplateText(HINSTANCE module, const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    std::string storage;
    // LoadBitmapA does its own lookup under the lock; storage only has to last for this call.
    return LoadBitmapA(module, NameFromTemplateText(text, storage));
}

const AnimationResource* FindAnimation(HINSTANCE module, LPCSTR name)
{
    const Entry* entry = FindEntry(module, name, ResourceType::Animation, ThreadLanguage());
    return entry != nullptr ? entry->animation : nullptr;
}

} // namespace uidetail

using namespace uidetail;

// Entries are always appended, so registering one module twice adds duplicates, and lookups then
// prefer the earlier ones within each language tier. Dialog templates are stored as pointers and
// must stay alive while registered. Icons get a fixed 32 by 32 size.
void RegisterModuleResources(HINSTANCE module, const ModuleResources& resources)
{
    std::lock_guard lock(registryMutex);
    Module* m = ModuleFor(module, true);
    for (const DialogResource& d : resources.dialogs)
        m->entries.push_back(Entry{ ResourceType::Dialog, d.name, d.language, d.dialog, {}, 0, 0, nullptr });
    for (const BitmapResource& b : resources.bitmaps)
        m->entries.push_back(
            Entry{ ResourceType::Bitmap, b.name, b.language, nullptr, b.file, b.width, b.height, nullptr });
    for (const IconResource& i : resources.icons)
        m->entries.push_back(
            Entry{ ResourceType::Icon, i.name, i.language, nullptr, i.file, 32, 32, nullptr });
    for (const AnimationResource& a : resources.animations) {
        // The animation is copied into the module first, so the Entry can point at that copy; the
        // deque keeps the copy's address stable.
        m->animations.push_back(a);
        m->entries.push_back(Entry{ ResourceType::Animation, a.name, a.language, nullptr, a.file,
            a.frameWidth, a.frameHeight, &m->animations.back() });
    }
    for (const StringTableResource& table : resources.stringTables)
        for (const StringResource& s : table.strings)
            m->strings.push_back(StringEntry{ s.id, table.language, s.text != nullptr ? s.text : "" });
}

// Only the first module with this exact handle is erased, and a null handle is not replaced by the
// main module here. Every HRSRC, animation pointer and text pointer handed out for the erased
// module stops being valid.
void UnregisterModuleResources(HINSTANCE module)
{
    std::lock_guard lock(registryMutex);
    auto& modules = Modules();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if (it->handle == module) {
            modules.erase(it);
            return;
        }
    }
}

std::vector<HINSTANCE> RegisteredModules()
{
    std::lock_guard lock(registryMutex);
    std::vector<HINSTANCE> handles;
    for (const Module& m : Modules())
        handles.push_back(m.handle);
    return handles;
}

// Only numbered dialogs are listed, each id once, in the order they were first registered.
std::vector<WORD> RegisteredDialogIds(HINSTANCE module)
{
    std::lock_guard lock(registryMutex);
    std::vector<WORD> ids;
    if (Module* m = ModuleFor(module, false))
        for (const Entry& e : m->entries)
            if (e.type == ResourceType::Dialog && e.name.text.empty()
                && std::find(ids.begin(), ids.end(), e.name.id) == ids.end())
                ids.push_back(e.name.id);
    return ids;
}

// The returned string pointers point into the registry's own texts, so they stay valid only while
// the module is registered.
ModuleResources RegisteredDialogsAndStrings(HINSTANCE module)
{
    std::lock_guard lock(registryMutex);
    ModuleResources r;
    Module* m = ModuleFor(module, false);
    if (m == nullptr)
        return r;
    for (const Entry& e : m->entries)
        if (e.type == ResourceType::Dialog)
            r.dialogs.push_back({ e.name, e.language, e.dialog });
    for (const StringEntry& s : m->strings) {
        auto table = std::find_if(r.stringTables.begin(), r.stringTables.end(),
            [&](const StringTableResource& t) { return t.language == s.language; });
        if (table == r.stringTables.end())
            table = r.stringTables.insert(r.stringTables.end(), StringTableResource{ s.language, {} });
        table->strings.push_back({ s.id, s.text.c_str() });
    }
    return r;
}

HRSRC FindResourceExA(HINSTANCE module, LPCSTR type, LPCSTR name, LANGID language)
{
    ResourceType kind;
    if (!TypeOf(type, kind)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const Entry* entry = FindEntry(module, name, kind, language);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    // The HRSRC is the Entry's own address; LoadResource, LockResource, SizeofResource and
    // LanguageOfResource cast it back.
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(entry));
}

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    return FindResourceExA(module, type, name, ThreadLanguage());
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource)
{
    // The handle is returned unchanged, so the HGLOBAL is the same Entry pointer.
    return resource;
}

const void* LockResource(HGLOBAL resource)
{
    const auto* entry = static_cast<const Entry*>(resource);
    if (entry == nullptr)
        return nullptr;
    // For a dialog, the result is the template structure itself; for every other type, it is the
    // raw embedded file bytes.
    if (entry->type == ResourceType::Dialog)
        return entry->dialog;
    return entry->file.data;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource)
{
    const auto* entry = reinterpret_cast<const Entry*>(resource);
    if (entry == nullptr)
        return 0;
    // A dialog reports the size of the in-memory template structure, not of any serialized form.
    return entry->type == ResourceType::Dialog ? static_cast<DWORD>(sizeof(DialogTemplate))
                                               : static_cast<DWORD>(entry->file.size);
}

LANGID LanguageOfResource(HRSRC resource)
{
    const auto* entry = reinterpret_cast<const Entry*>(resource);
    return entry != nullptr ? entry->language : 0;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferChars)
{
    // The lookup happens under the lock, but found points into the module's string deque and is
    // read after the lock is released.
    const StringEntry* found = nullptr;
    {
        std::lock_guard lock(registryMutex);
        if (Module* m = ModuleFor(module, false))
            found = ChooseByLanguage(
                m->strings, [&](const StringEntry& s) { return s.id == id; }, ThreadLanguage());
    }
    // The buffer is checked only after the lookup, so a null buffer or negative length fails with
    // ERROR_INVALID_PARAMETER even when the string exists.
    if (buffer == nullptr || bufferChars < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bufferChars == 0) {
        // The caller gets the read-only text itself.
        *reinterpret_cast<const char**>(buffer) = found != nullptr ? found->text.c_str() : nullptr;
        return found != nullptr ? static_cast<int>(found->text.size()) : 0;
    }
    if (found == nullptr) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NOT_FOUND);
        return 0;
    }
    // The buffer is bufferChars bytes long: a longer text is cut at a character boundary.
    return static_cast<int>(CopyTextBounded(
        buffer, static_cast<std::size_t>(bufferChars), static_cast<std::size_t>(bufferChars), found->text));
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    const Entry* entry = FindEntry(module, name, ResourceType::Bitmap, ThreadLanguage());
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    // Pixmaps are created through OnUi; entry and the captured references are used only during
    // that call.
    return OnUi([&]() -> HBITMAP {
        const QPixmap pixmap = RenderPicture(entry->file, entry->width, entry->height);
        return pixmap.isNull() ? nullptr : NewBitmapHandle(pixmap);
    });
}

namespace {

// The standard icon of a null module's id, or null when the id is none of them.
const EmbeddedFile* StandardIcon(HINSTANCE module, LPCSTR name)
{
    if (module != nullptr || name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    if (name == IDI_HAND)
        return &embedded_standard_error_svg;
    if (name == IDI_QUESTION)
        return &embedded_standard_question_svg;
    if (name == IDI_EXCLAMATION)
        return &embedded_standard_warning_svg;
    if (name == IDI_ASTERISK || name == IDI_APPLICATION)
        return &embedded_standard_information_svg;
    return nullptr;
}

} // namespace

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    // Standard icons come from SVG files embedded in the library and always render at 32.
    if (const EmbeddedFile* standard = StandardIcon(module, name))
        return OnUi([&] {
            const EmbeddedFile file = *standard;
            return NewIconHandle([file](int size) { return RenderPicture(file, size, size); }, 32);
        });
    const Entry* entry = FindEntry(module, name, ResourceType::Icon, ThreadLanguage());
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    // A registered icon is created at 32 through OnUi, like the standard ones.
    return OnUi([&] { return IconOfEntry(*entry, 32); });
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT)
{
    // For icons, only width is used, with 32 when it is not positive, and height is ignored.
    // Unlike LoadIconA, a failed lookup here sets no last error.
    if (type == IMAGE_ICON) {
        const Entry* entry = FindEntry(module, name, ResourceType::Icon, ThreadLanguage());
        if (entry == nullptr)
            return nullptr;
        return OnUi([&] { return static_cast<HANDLE>(IconOfEntry(*entry, width > 0 ? width : 32)); });
    }
    if (type == IMAGE_BITMAP) {
        const Entry* entry = FindEntry(module, name, ResourceType::Bitmap, ThreadLanguage());
        if (entry == nullptr)
            return nullptr;
        // Each bitmap dimension that is not positive falls back to the registered size. Types
        // other than icon and bitmap return null.
        return OnUi([&]() -> HANDLE {
            const QPixmap pixmap = RenderPicture(
                entry->file, width > 0 ? width : entry->width, height > 0 ? height : entry->height);
            return pixmap.isNull() ? nullptr : static_cast<HANDLE>(NewBitmapHandle(pixmap));
        });
    }
    return nullptr;
}

// ---- Shell ----------------------------------------------------------------------------------

UINT ExtractIconExA(LPCSTR file, int index, HICON* large, HICON* small, UINT count)
{
    if (file == nullptr)
        return 0;
    char resolved[PATH_MAX];
    // When realpath fails, the path is compared as given.
    const std::string wanted
        = realpath(file, resolved) != nullptr ? std::string(resolved) : std::string(file);
    HINSTANCE module = nullptr;
    // The loop does not stop at a match, so if several modules share the path, the last registered
    // one is used.
    for (HINSTANCE candidate : RegisteredModules())
        if (ModulePath(candidate) == wanted)
            module = candidate;
    if (module == nullptr)
        return 0;
    // One icon per name, in ascending id order (named icons after the numbered ones).
    std::vector<const Entry*> icons;
    {
        std::lock_guard lock(registryMutex);
        Module* m = ModuleFor(module, false);
        // Icon names are deduplicated across languages by exact id and text. "App" and "APP"
        // therefore count as two names, even though name lookups ignore case.
        std::vector<ResourceName> names;
        for (const Entry& e : m->entries)
            if (e.type == ResourceType::Icon
                && std::none_of(names.begin(), names.end(),
                    [&](const ResourceName& n) { return n.id == e.name.id && n.text == e.name.text; }))
                names.push_back(e.name);
        std::stable_sort(names.begin(), names.end(), [](const ResourceName& a, const ResourceName& b) {
            if (a.text.empty() != b.text.empty())
                return a.text.empty();
            // Named icons compare by plain byte order: ids 7 and 2 and the name "APP" give 2, 7,
            // "APP".
            return a.text.empty() ? a.id < b.id : a.text < b.text;
        });
        for (const ResourceName& n : names)
            icons.push_back(ChooseByLanguage(
                m->entries,
                [&](const Entry& e) {
                    // Every name came from an icon entry, so this always finds an entry,
                    // preferring the thread's language.
                    return e.type == ResourceType::Icon && e.name.id == n.id && e.name.text == n.text;
                },
                ThreadLanguage()));
    }
    // An index of -1 with both arrays null asks only for the number of icons.
    if (index == -1 && large == nullptr && small == nullptr)
        return static_cast<UINT>(icons.size());
    if (index < 0)
        return 0;
    UINT extracted = 0;
    // Extraction starts at index and stops after count icons or at the end. With 3 icons, index 1
    // and count 5, slots 0 and 1 are filled and 2 is returned.
    for (UINT i = 0; i < count && static_cast<std::size_t>(index) + i < icons.size(); ++i) {
        const Entry& entry = *icons[static_cast<std::size_t>(index) + i];
        // Slot i of each non-null array receives the large (32) and small (16) icon made through
        // OnUi.
        OnUi([&] {
            if (large != nullptr)
                large[i] = IconOfEntry(entry, 32);
            if (small != nullptr)
                small[i] = IconOfEntry(entry, 16);
        });
        ++extracted;
    }
    return extracted;
}
