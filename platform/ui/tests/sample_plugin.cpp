// A plug-in that registers its resources when it is loaded, as the target pages do. Links no
// window layer of its own: the loading program provides it.
#include <platform/modules.h>
#include <platform/ui.h>

namespace {

const DialogTemplate englishPage{ WS_POPUP | WS_CAPTION, 0, 0, 0, 150, 60, "Other Parameters",
    "MS Sans Serif", 8,
    { { WC_STATICA, "Start Behaviour", -1, WS_VISIBLE, 0, 8, 10, 60, 8 },
        { WC_COMBOBOXA, "", 1001, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 70, 8, 70, 60 },
        { WC_BUTTONA, "Start..", 1006, WS_VISIBLE, 0, 70, 36, 50, 14 } } };
const DialogTemplate germanPage{ WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 60, "Weitere Parameter",
    "MS Sans Serif", 8,
    { { WC_STATICA, "Startverhalten", -1, WS_VISIBLE, 0, 8, 10, 60, 8 },
        { WC_COMBOBOXA, "", 1001, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 80, 8, 70, 60 },
        { WC_BUTTONA, "Start..", 1006, WS_VISIBLE, 0, 80, 36, 50, 14 } } };

const bool registered = [] {
    ModuleResources resources;
    resources.dialogs = { { 300, 0x0409, &englishPage }, { 300, 0x0407, &germanPage } };
    RegisterModuleResources(CORVANE_THIS_MODULE(), resources);
    return true;
}();

} // namespace
