// The LM5EXT resources: page template 104 (the same in every language: its label is replaced by
// the recognised module's), the label texts per language and the three module pictures.
#include <targetpages/fieldbus/fieldbus_page.h>

#include "lm5ext_page_embedded.h"

#include <platform/modules.h>
#include <platform/ui.h>

#include <mutex>

namespace {

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;
constexpr LANGID Russian = 0x0419;

// The label's own text is shown until a module is recognised, in every language.
const DialogTemplate page{ WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 252, 150, "", "MS Sans Serif", 8,
    { { WC_STATICA, "", FieldbusPictureFrame, 0, 0, 10, 10, 56, 130 },
        { WC_STATICA, "CANOpen Stationsadresse (1..127):", FieldbusAddressLabel, WS_VISIBLE, 0, 80, 14, 168,
            9 },
        { WC_EDITA, "", FieldbusAddressEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER,
            0, 80, 27, 40, 13 } } };

StringTableResource Labels(LANGID language, const char* canOpen, const char* deviceNet, const char* profibus)
{
    return { language, { { 1, canOpen }, { 2, deviceNet }, { 3, profibus } } };
}

} // namespace

void RegisterFieldbusPageResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ModuleResources resources;
        for (LANGID language : { German, English, French, Russian })
            resources.dialogs.push_back({ FieldbusPageDialogId, language, &page });
        const char* const canOpen = "CANopen station address (1..127):";
        const char* const deviceNet = "DeviceNet station address (0..63):";
        const char* const profibus = "PROFIBUS-DP station address (1..126):";
        resources.stringTables = {
            Labels(German, "CANopen Stationsadresse (1..127):", "DeviceNet Stationsadresse (0..63):",
                "PROFIBUS-DP Stationsadresse (1..126):"),
            Labels(English, canOpen, deviceNet, profibus),
            Labels(French, "CANopen adresse de la station (1..127):",
                "DeviceNet adresse de la station (0..63):", "PROFIBUS-DP adresse de la station (1..126):"),
            Labels(Russian, canOpen, deviceNet, profibus),
        };
        resources.bitmaps = {
            { 101, English, embedded_glide31_dp_svg, 71, 170 },
            { 102, English, embedded_glide46_co_svg, 78, 198 },
            { 103, English, embedded_glide47_dn_svg, 71, 170 },
        };
        RegisterModuleResources(CORVANE_THIS_MODULE(), std::move(resources));
    });
}
