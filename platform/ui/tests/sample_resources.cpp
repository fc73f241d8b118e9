/*
 * Keeps the sample module's dialog templates as static objects and registers them, together with
 * string tables, pictures and a clip, under the test program's own module. Register builds one
 * ModuleResources in which dialogs, strings and bitmaps are keyed by language. It passes that to
 * RegisterModuleResources with the handle that Module returns. Tests look resources up with that
 * same handle, so they find these tables only after Register has run. AllControlsTemplate hands
 * out the largest template directly.
 */
#include "sample_resources.h"

#include <platform/base.h>
#include <platform/modules.h>

#include "platform_ui_tests_embedded.h"

#include <mutex>

namespace sample {
namespace {

constexpr LANGID English = 0x0409;
constexpr LANGID German = 0x0407;
constexpr LANGID French = 0x040C;

// Uses the control ids from the header; the icon static's text "#112" names icon resource 112 by
// number, registered below as IconRedCross.
const DialogTemplate allControls{ WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
    300, 236, "Every control", "MS Sans Serif", 8,
    {
        { WC_BUTTONA, "Controls", GroupBox, WS_VISIBLE | BS_GROUPBOX, 0, 4, 4, 292, 108 },
        { WC_BUTTONA, "OK", ButtonOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 244, 16, 44, 14 },
        { WC_BUTTONA, "&Push", PushButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 244, 34, 44, 14 },
        { WC_BUTTONA, ">", OwnerDrawnButton, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 244, 52, 14, 14 },
        { WC_BUTTONA, "", IconButton, WS_VISIBLE | WS_TABSTOP | BS_ICON, 0, 262, 52, 26, 14 },
        { WC_BUTTONA, "Check box", CheckBox, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 16, 70, 10 },
        { WC_BUTTONA, "Plain check", PlainCheckBox, WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, 12, 28, 70,
            10 },
        { WC_BUTTONA, "Radio A", RadioA, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 12, 40,
            50, 10 },
        { WC_BUTTONA, "Radio B", RadioB, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 12, 52, 50, 10 },
        { WC_STATICA, "Static &text", Label, WS_VISIBLE | SS_LEFT | WS_GROUP, 0, 12, 66, 70, 8 },
        { WC_STATICA, "", Frame, WS_VISIBLE | SS_BLACKFRAME, 0, 12, 78, 40, 24 },
        { WC_STATICA, "#112", IconStatic, WS_VISIBLE | SS_ICON, 0, 58, 78, 20, 20 },
        { WC_EDITA, "edit", Edit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 90, 16, 70, 12 },
        { WC_EDITA, "read-only", ReadOnlyEdit, WS_VISIBLE | WS_BORDER | ES_READONLY, 0, 90, 32, 70, 12 },
        { WC_EDITA, "line 1\r\nline 2", MultiLineEdit, WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL, 0,
            90, 48, 70, 28 },
        { WC_EDITA, "123", DigitsEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 0, 90, 80, 32, 12 },
        { WC_EDITA, "0 %", CentredEdit, WS_VISIBLE | WS_BORDER | ES_CENTER, 0, 128, 80, 32, 12 },
        { WC_COMBOBOXA, "", DropDown, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 166, 16, 70,
            66 },
        { WC_COMBOBOXA, "", SortedDropDown,
            WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0, 166, 34, 70, 66 },
        { WC_LISTBOXA, "", ListBox, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 166, 52,
            70, 40 },
        { WC_LISTVIEWA, "", ListView,
            WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 8, 116,
            150, 62 },
        { PROGRESS_CLASSA, "", Progress, WS_VISIBLE | WS_BORDER, 0, 166, 116, 126, 10 },
        { WC_IPADDRESSA, "", IpAddress, WS_VISIBLE | WS_TABSTOP, 0, 166, 132, 80, 13 },
        { ANIMATE_CLASSA, "", Animation, WS_VISIBLE | ACS_AUTOPLAY | ACS_CENTER, 0, 254, 130, 40, 40 },
        { DATETIMEPICK_CLASSA, "", DatePicker, WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, 0, 166, 152, 80,
            13 },
        { WC_TABCONTROLA, "", Tabs, WS_VISIBLE, 0, 166, 172, 126, 14 },
        { STATUSCLASSNAMEA, "", StatusBar, WS_VISIBLE | SBARS_TOOLTIPS, 0, 0, 222, 300, 12 },
    } };

// The German variant differs in caption, text and width. SmallDialog has no other language
// registered, so every other thread language gets this English one.
const DialogTemplate smallEnglish{ WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 60, "Small", "MS Sans Serif", 8,
    { { WC_STATICA, "English text", 100, WS_VISIBLE, 0, 8, 8, 100, 10 },
        { WC_BUTTONA, "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 8, 40, 40, 14 },
        { WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE, 0, 60, 40, 40, 14 } } };
const DialogTemplate smallGerman{ WS_POPUP | WS_CAPTION, 0, 0, 0, 130, 60, "Klein", "MS Sans Serif", 8,
    { { WC_STATICA, "Deutscher Text", 100, WS_VISIBLE, 0, 8, 8, 110, 10 },
        { WC_BUTTONA, "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 8, 40, 40, 14 },
        { WC_BUTTONA, "Abbrechen", IDCANCEL, WS_VISIBLE, 0, 60, 40, 50, 14 } } };
// Registered twice below, as "PAGE" and as PageDialog, so lookups by text, by number and by "#202"
// all reach this one template.
const DialogTemplate page{ WS_CHILD | DS_CONTROL, 0, 0, 0, 150, 80, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Page text", 100, WS_VISIBLE, 0, 8, 8, 100, 10 },
        { WC_EDITA, "", 101, WS_VISIBLE | WS_BORDER, 0, 8, 24, 60, 12 } } };

} // namespace

const DialogTemplate& AllControlsTemplate()
{
    return allControls;
}

HINSTANCE Module()
{
    return CORVANE_THIS_MODULE();
}

void Register()
{
    // Every fixture's SetUp calls Register; call_once makes the registration happen a single time,
    // even when several threads call it.
    static std::once_flag once;
    std::call_once(once, [] {
        ModuleResources r;
        r.dialogs = { { AllControlsDialog, English, &allControls }, { SmallDialog, English, &smallEnglish },
            { SmallDialog, German, &smallGerman }, { "PAGE", English, &page },
            { PageDialog, English, &page } };
        // German lacks id 3 and French has only id 1, so lookups in those languages fall back to
        // English entry by entry; string 4 holds non-ASCII text for the buffer-limit test.
        r.stringTables = {
            { English,
                { { 1, "The selected file is not a  Corvane-Fontfile! " }, { 2, "Nr.       Path    " },
                    { 3, "English only" }, { 4, "Größe" } } },
            { German,
                { { 1, "Die Datei ist kein Corvane-Font! " }, { 2, "Nr.       Pfad    " }, { 4, "Größe" } } },
            { French, { { 1, "Le fichier n'est pas une police" } } },
        };
        // Both languages give the same 40 by 24 size, so a test can tell them apart only by the
        // picture's colours.
        r.bitmaps = { { BitmapPanel, English, embedded_blue_panel_svg, 40, 24 },
            { BitmapPanel, German, embedded_yellow_panel_svg, 40, 24 } };
        // Language 0 makes the icons language-neutral. They are listed with 136 first, yet the
        // icon test expects extraction to return 112 first.
        r.icons = { { IconGreenCheck, 0, embedded_green_check_svg },
            { IconRedCross, 0, embedded_red_cross_svg } };
        // Clip shares the number 136 with IconGreenCheck but is kept in its own animation table.
        r.animations = { { Clip, 0, embedded_turning_sign_svg, 4, 32, 32, 100 } };
        RegisterModuleResources(Module(), r);
    });
}

} // namespace sample
