/*
 * Runs the RavelExt page through HandleSheetPageMessage. Initialisation loads the picture into the
 * shared handle, and every other message goes to DrawPicture, which paints the picture over the
 * frame when the background is erased. Destruction deletes the picture.
 */
#include <targetpages/ravel/ravel_page.h>

#include <targetpages/page_picture.h>
#include <targetpages/page_record.h>

#include <platform/modules.h>
#include <platform/ui.h>

namespace {

// Module state from WM_INITDIALOG to WM_DESTROY.
HBITMAP picture = nullptr;

void LoadPicture(HWND, const TargetPageHostData*)
{
    picture = LoadBitmapA(CORVANE_THIS_MODULE(), MAKEINTRESOURCEA(RavelPictureId));
}

INT_PTR DrawPicture(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    // TRUE tells the system the background is erased, so the picture is not painted over
    // afterwards.
    if (message != WM_ERASEBKGND)
        return FALSE;
    DrawBitmapAtFrame(page, reinterpret_cast<HDC>(wParam), RavelPictureFrame, picture);
    return TRUE;
}

void ForgetPicture(HWND)
{
    if (picture != nullptr)
        DeleteObject(picture);
    // Cleared, so a later destroy deletes nothing twice.
    picture = nullptr;
}

} // namespace

INT_PTR RavelPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing to check or keep: the page can always be left and applying changes nothing.
    static const SheetPageHandlers handlers{
        .initialise = LoadPicture, .other = DrawPicture, .destroy = ForgetPicture, .focusFirstControl = false
    };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

TargetPageDescription RavelPageDescription()
{
    return { RavelPlugin.moduleFileName, RavelPageDialogId,
        { "Wichtiger Hinweis", "Important indication", "Important Hint" }, RavelPageProcedure };
}
