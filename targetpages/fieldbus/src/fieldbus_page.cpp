/*
 * Runs the LM5EXT page through HandleSheetPageMessage with five handlers. Initialise finds the
 * module named by the host's target description, sets its range label, loads every known module's
 * picture and shows entry 0 in the edit. LeavePage refuses an address outside that module's range,
 * and Apply writes the edit back to entry 0. DrawPicture paints the recognised module's picture
 * whenever the background is erased. ForgetPictures frees the pictures and clears recognised,
 * which Initialise set.
 */
#include <targetpages/fieldbus/fieldbus_page.h>
#include <targetpages/fieldbus/station_address.h>

#include <targetpages/host_record.h>
#include <targetpages/page_fields.h>
#include <targetpages/page_picture.h>
#include <targetpages/page_record.h>

#include <platform/modules.h>
#include <platform/ui.h>

#include <array>

namespace {

// The label is loaded with at most 49 characters.
constexpr int LabelBufferChars = 50;

// Module state from WM_INITDIALOG to WM_DESTROY.
const FieldbusModule* recognised = nullptr;
std::array<HBITMAP, 3> pictures{};

HBITMAP PictureOf(const FieldbusModule& module)
{
    // Module types start at 1, so ProfibusDp takes slot 0. Unrecognised, which is 0, wraps to the
    // largest size_t value and gets null.
    const auto index = static_cast<std::size_t>(module.type) - 1;
    return index < pictures.size() ? pictures[index] : nullptr;
}

void Initialise(HWND page, const TargetPageHostData* host)
{
    HINSTANCE module = CORVANE_THIS_MODULE();
    recognised = FieldbusModuleOfTarget(host);
    if (recognised != nullptr) {
        char label[LabelBufferChars] = {};
        // If the string is missing, LoadStringA returns 0 and the label keeps whatever text it
        // already had.
        if (LoadStringA(module, recognised->labelStringId, label, static_cast<int>(sizeof label)) > 0)
            SetDlgItemTextA(page, FieldbusAddressLabel, label);
    }
    // Pictures are loaded for every known module, not only the recognised one; ForgetPictures
    // frees them all.
    for (const FieldbusModule& known : FieldbusModules()) {
        const auto index = static_cast<std::size_t>(known.type) - 1;
        if (index < pictures.size())
            pictures[index] = LoadBitmapA(module, MAKEINTRESOURCEA(known.bitmapId));
    }
    ShowParameterInControl(host, StationAddressEntry, page, FieldbusAddressEdit);
    // A table without entry 0 has nowhere to keep the address: typing one would be lost.
    if (!HasParameter(host, StationAddressEntry))
        EnableWindow(GetDlgItem(page, FieldbusAddressEdit), FALSE);
}

// A text that is no number (empty, or a stored one the project carried) reads as 0, which is a
// DeviceNet address.
LONG ReadAddressField(HWND page)
{
    // Signed reading, so a typed "-5" becomes -5 and is refused by the range check rather than
    // read as a large value.
    return static_cast<LONG>(GetDlgItemInt(page, FieldbusAddressEdit, nullptr, TRUE));
}

INT_PTR LeavePage(HWND page)
{
    // No module recognised, or no entry 0, means no check, and the page can always be left.
    // Otherwise an address out of range keeps the user on the page and shows the module's own
    // message.
    if (recognised != nullptr && HasParameter(HostRecordOf(page), StationAddressEntry)
        && !StationAddressAllowed(*recognised, ReadAddressField(page)))
        return RefuseLeavingPage(
            page, FieldbusAddressEdit, PageTextNow(recognised->rangeMessage), FieldbusRangeCaption);
    return AllowLeavingPage(page);
}

void Apply(HWND page, const TargetPageHostData* host)
{
    WriteParameterFromControl(host, StationAddressEntry, page, FieldbusAddressEdit);
}

INT_PTR DrawPicture(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_ERASEBKGND)
        return FALSE;
    // TRUE is returned whether or not a picture was drawn, so the erase counts as done; any other
    // message returns FALSE for default handling.
    if (recognised != nullptr)
        DrawBitmapAtFrame(page, reinterpret_cast<HDC>(wParam), FieldbusPictureFrame, PictureOf(*recognised));
    return TRUE;
}

void ForgetPictures(HWND)
{
    // Nulling each slot and recognised lets a later Initialise start fresh and keeps DrawPicture
    // from using a deleted bitmap.
    for (HBITMAP& picture : pictures) {
        if (picture != nullptr)
            DeleteObject(picture);
        picture = nullptr;
    }
    recognised = nullptr;
}

} // namespace

INT_PTR FieldbusPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler table is built once, on the first message any page receives.
    static const SheetPageHandlers handlers{ .initialise = Initialise,
        .leave = LeavePage,
        .apply = Apply,
        .other = DrawPicture,
        .destroy = ForgetPictures };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

TargetPageDescription FieldbusPageDescription()
{
    // Three titles, German, French and English, all with FieldbusPageProcedure as the page's
    // procedure.
    return { FieldbusPlugin.moduleFileName, FieldbusPageDialogId,
        { "Weitere Parameter", "Autres paramètres", "Other Parameters" }, FieldbusPageProcedure };
}
