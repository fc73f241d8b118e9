// The RavelExt resources: page template 101 in English and German, and the expansion picture
// in German, English, French and Russian (other languages get the English one).
#include <targetpages/ravel/ravel_page.h>

#include "ravelext_page_embedded.h"

#include <platform/modules.h>
#include <platform/ui.h>

#include <mutex>

namespace {

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;
constexpr LANGID Russian = 0x0419;

DialogTemplate PageWithCaption(const char* caption)
{
    return { WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 352, 160, "", "MS Sans Serif", 8,
        { { WC_STATICA, "", RavelPictureFrame, 0, 0, 8, 24, 340, 130 },
            { WC_STATICA, caption, RavelCaptionText, WS_VISIBLE, 0, 8, 8, 340, 10 } } };
}

const DialogTemplate englishPage
    = PageWithCaption("Maximum expansion of  the I/O modules without and with Ravel bus expansion");
const DialogTemplate germanPage
    = PageWithCaption("Maximaler Ausbau von E/A-Modulen ohne und mit Ravel-Buserweiterung");

constexpr int PictureWidth = 508;
constexpr int PictureHeight = 208;

} // namespace

void RegisterRavelPageResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ModuleResources resources;
        resources.dialogs
            = { { RavelPageDialogId, English, &englishPage }, { RavelPageDialogId, German, &germanPage } };
        resources.bitmaps = {
            { RavelPictureId, German, embedded_ravel_expansion_de_svg, PictureWidth, PictureHeight },
            { RavelPictureId, English, embedded_ravel_expansion_en_svg, PictureWidth, PictureHeight },
            { RavelPictureId, French, embedded_ravel_expansion_fr_svg, PictureWidth, PictureHeight },
            { RavelPictureId, Russian, embedded_ravel_expansion_ru_svg, PictureWidth, PictureHeight },
        };
        RegisterModuleResources(CORVANE_THIS_MODULE(), std::move(resources));
    });
}
