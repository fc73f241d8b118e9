#include <ravel/ravel_page.h>

#include <targetpages/page_picture.h>

#include <platform/modules.h>
#include <platform/ui.h>

namespace {

// Module state from WM_INITDIALOG to WM_DESTROY.
HBITMAP picture = nullptr;

} // namespace

INT_PTR RavelPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        picture = LoadBitmapA(CORVANE_THIS_MODULE(), MAKEINTRESOURCEA(RavelPictureId));
        return FALSE;
    case WM_ERASEBKGND:
        DrawBitmapAtFrame(page, reinterpret_cast<HDC>(wParam), RavelPictureFrame, picture);
        return TRUE;
    case WM_DESTROY:
        if (picture != nullptr)
            DeleteObject(picture);
        picture = nullptr;
        return TRUE;
    default:
        // Nothing to check or keep: the page can always be left and applying changes nothing.
        return FALSE;
    }
}

TargetPageDescription RavelPageDescription()
{
    return { "RavelExt.dll", RavelPageDialogId,
        { "Wichtiger Hinweis", "Important indication", "Important Hint" }, RavelPageProcedure };
}
