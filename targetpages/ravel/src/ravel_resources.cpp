// The RavelExt resources: the page templates of res/ravelext.rc, and the expansion picture in
// German, English, French and Russian (other languages get the English one).
#include <targetpages/ravel/ravel_page.h>

#include "ravelext_page_embedded.h"
#include "ravelext_resource_symbols.h"

#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/resource_script.h>

#include <mutex>

namespace {

// The four pictures share RavelPictureId and differ only by these language ids, so the loader
// picks one by the thread's language.
constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;
constexpr LANGID Russian = 0x0419;

// Every picture is rendered at this size in pixels. The tests sample x from 10 to 255 and y at 14
// and 114, all inside it.
constexpr int PictureWidth = 508;
constexpr int PictureHeight = 208;

} // namespace

void RegisterRavelPageResources()
{
    // Load, Open and GetPropertySheet all call this, and call_once makes only the first call
    // register, even across threads.
    static std::once_flag once;
    std::call_once(once, [] {
        ModuleResources resources
            = EmbeddedResourceScript(embedded_ravelext_rc, "ravelext.rc", ravelext_resource_symbols)
                  .Resources();
        // This replaces whatever bitmaps the script produced, so that the one registration holds
        // the templates and these four pictures.
        resources.bitmaps = {
            { RavelPictureId, German, embedded_ravel_expansion_de_svg, PictureWidth, PictureHeight },
            { RavelPictureId, English, embedded_ravel_expansion_en_svg, PictureWidth, PictureHeight },
            { RavelPictureId, French, embedded_ravel_expansion_fr_svg, PictureWidth, PictureHeight },
            { RavelPictureId, Russian, embedded_ravel_expansion_ru_svg, PictureWidth, PictureHeight },
        };
        RegisterModuleResources(CORVANE_THIS_MODULE(), resources);
    });
}
