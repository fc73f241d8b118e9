/*
 * Assembles this program's resources and registers them for a module. The set comes from the
 * embedded resource script; its string tables are replaced by the log texts, and one icon and two
 * note pictures are added for each language. Registration happens at most once per module handle,
 * under a lock.
 */
#include "Resources.h"

#include "LogTexts.h"

#include <platform/ui/resource_script.h>

#include "imageloader_app_embedded.h"
#include "imageloader_resource_symbols.h"

#include <mutex>
#include <set>

namespace {

const ResourceScript& Script()
{
    return EmbeddedResourceScript(embedded_imageloader_rc, "imageloader.rc", imageloader_resource_symbols);
}

ModuleResources ImageLoaderResources()
{
    ModuleResources r = Script().Resources();
    r.stringTables = LogTextScript().StringTables();
    // English and German get the same icon picture.
    for (LANGID language : { kLanguageEnglish, kLanguageGerman })
        r.icons.push_back({ IDR_MAINFRAME, language, embedded_program_icon_svg });
    // Assignment replaces any bitmaps the script supplied with the four note pictures.
    r.bitmaps = {
        { IDB_IMPORTANT_NOTE, kLanguageEnglish, embedded_important_note_en_svg, kNotePictureWidth,
            kNotePictureHeight },
        { IDB_IMPORTANT_NOTE, kLanguageGerman, embedded_important_note_de_svg, kNotePictureWidth,
            kNotePictureHeight },
        { IDB_CARD_NOTE, kLanguageEnglish, embedded_card_note_en_svg, kNotePictureWidth, kNotePictureHeight },
        { IDB_CARD_NOTE, kLanguageGerman, embedded_card_note_de_svg, kNotePictureWidth, kNotePictureHeight },
    };
    return r;
}

} // namespace

const DialogTemplate* ImageLoaderDialogTemplate(int dialogId, LANGID language)
{
    // Every language but German shows the English dialogs.
    return Script().Dialog(dialogId, language == kLanguageGerman ? kLanguageGerman : kLanguageEnglish);
}

void RegisterImageLoaderResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    // insert reports false for a handle that is already in the set, so repeated calls from several
    // dialogs do nothing.
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, ImageLoaderResources());
}
