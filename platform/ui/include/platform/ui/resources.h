// Resources per module: dialog templates, string tables, bitmaps, icons and animations, each
// per language. A module (program or plug-in) registers its resources once, from a static
// initialiser or at start, keyed by its HINSTANCE (<platform/modules.h>). Look-ups take the
// thread language's entry, then English, then neutral, then any. Registration never touches
// the window system, so it is safe before main().
#pragma once

#include <platform/ui/dialog.h>
#include <platform/ui/types.h>

#include <cstddef>
#include <string>
#include <vector>

// A picture file compiled into the module (see corvane_embed_files in CMake): PNG or SVG bytes.
struct EmbeddedFile {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// A resource's name: a number (the usual case) or a text such as "COUNTER".
struct ResourceName {
    WORD id = 0;
    std::string text;
    ResourceName() = default;
    ResourceName(int number)
        : id(static_cast<WORD>(number))
    {
    } // NOLINT: ids read as numbers
    ResourceName(const char* name)
        : text(name ? name : "")
    {
    } // NOLINT: names read as texts
};

struct DialogResource {
    ResourceName name;
    LANGID language = 0;
    const DialogTemplate* dialog = nullptr; // must outlive the registration
};

struct StringResource {
    UINT id = 0;
    const char* text = "";
};

struct StringTableResource {
    LANGID language = 0;
    std::vector<StringResource> strings;
};

// A bitmap: the picture rasterised at width x height pixels (what GetObject reports).
struct BitmapResource {
    ResourceName name;
    LANGID language = 0;
    EmbeddedFile file;
    int width = 0;
    int height = 0;
};

// An icon (an icon group): one scalable picture, or a PNG, drawn at the size asked for
// (32 x 32 large, 16 x 16 small by default). ExtractIconExA counts icons in ascending id order.
struct IconResource {
    ResourceName name;
    LANGID language = 0;
    EmbeddedFile file;
};

// A looping clip: `frameCount` frames of frameWidth x frameHeight pixels laid side by side from
// left to right in one picture (a strip frameCount * frameWidth wide), shown `frameMs` each.
struct AnimationResource {
    ResourceName name;
    LANGID language = 0;
    EmbeddedFile file;
    int frameCount = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    DWORD frameMs = 100;
};

struct ModuleResources {
    std::vector<DialogResource> dialogs;
    std::vector<StringTableResource> stringTables;
    std::vector<BitmapResource> bitmaps;
    std::vector<IconResource> icons;
    std::vector<AnimationResource> animations;
};

// Adds the resources to the module's own (a second call for the same module adds to them).
void RegisterModuleResources(HINSTANCE module, const ModuleResources& resources);
// Forgets a module's resources (a plug-in about to be unloaded).
void UnregisterModuleResources(HINSTANCE module);
// Modules that registered resources, in registration order (for the render command).
std::vector<HINSTANCE> RegisteredModules();
// The numeric ids of a module's dialogs (named ones are left out).
std::vector<WORD> RegisteredDialogIds(HINSTANCE module);
// The dialogs and strings a module registered (pointers valid while it stays registered), for
// writing them out to compare.
ModuleResources RegisteredDialogsAndStrings(HINSTANCE module);

// ---- Windows-style access -----------------------------------------------------------------
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_ANIMATION "AVI"

// Null when the module has no such resource (GetLastError ERROR_RESOURCE_NOT_FOUND). A null
// module means the program's own. Names may be MAKEINTRESOURCEA numbers, "#<number>" or texts.
HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HINSTANCE module, LPCSTR type, LPCSTR name, LANGID language);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
// RT_DIALOG: a const DialogTemplate*; pictures: the file's bytes.
const void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
// The resource's language (which one FindResourceA picked).
LANGID LanguageOfResource(HRSRC resource);
inline constexpr DWORD ERROR_RESOURCE_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// Copies the string into a buffer of `bufferChars` characters (at most bufferChars-1 of them,
// never splitting a UTF-8 sequence) and returns the bytes copied; 0 when there is no such
// string. With bufferChars 0 the buffer receives a pointer to the read-only text instead and
// the result is its length in bytes.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferChars);

// Pictures. Each handle is the caller's to free (DeleteObject, DestroyIcon).
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
HICON LoadIconA(HINSTANCE module, LPCSTR name);
// The standard icons, pictures of this platform's own, loaded with a null module.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
inline constexpr UINT LR_DEFAULTCOLOR = 0;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
