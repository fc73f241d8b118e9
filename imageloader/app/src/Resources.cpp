#include "Resources.h"

#include "LogTexts.h"

#include <platform/ui/resources.h>

#include "imageloader_app_embedded.h"

#include <mutex>
#include <set>

namespace {

StringTableResource StringTable(LANGID language)
{
    StringTableResource table;
    table.language = language;
    for (const LogTextEntry& entry : LogTextTable())
        table.strings.push_back({entry.id, language == kLanguageGerman ? entry.german : entry.english});
    return table;
}

ModuleResources ImageLoaderResources()
{
    ModuleResources r;
    for (LANGID language : {kLanguageEnglish, kLanguageGerman}) {
        for (int id : {IDD_ABOUTBOX, IDD_DOWNLOAD_DIALOG, IDD_IPADDRESS, IDD_CARD_NOTE, IDD_IMPORTANT_NOTE})
            r.dialogs.push_back({id, language, ImageLoaderDialogTemplate(id, language)});
        r.stringTables.push_back(StringTable(language));
        r.icons.push_back({IDR_MAINFRAME, language, embedded_program_icon_svg});
    }
    r.bitmaps = {
        {IDB_IMPORTANT_NOTE, kLanguageEnglish, embedded_important_note_en_svg, kNotePictureWidth, kNotePictureHeight},
        {IDB_IMPORTANT_NOTE, kLanguageGerman, embedded_important_note_de_svg, kNotePictureWidth, kNotePictureHeight},
        {IDB_CARD_NOTE, kLanguageEnglish, embedded_card_note_en_svg, kNotePictureWidth, kNotePictureHeight},
        {IDB_CARD_NOTE, kLanguageGerman, embedded_card_note_de_svg, kNotePictureWidth, kNotePictureHeight},
    };
    return r;
}

}  // namespace

void RegisterImageLoaderResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, ImageLoaderResources());
}
