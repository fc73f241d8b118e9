/*
 * Shows the progress of a file transfer in a modeless dialog built from a template registered per
 * module. Create opens the window for the first file and Reset reuses it for each following one,
 * both setting the bar's range from the file size. ShowTransferred and Advance then update the
 * window and Destroy closes it. Every update does nothing while no window exists.
 */
#include <targetpages/fonttext/progress_window.h>

#include <targetpages/rq601/lumen_page.h>

#include <platform/base.h>
#include <platform/ui.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace {

// The window shows; it answers nothing itself.
INT_PTR ProgressProcedure(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void SetRange(HWND window, int high)
{
    SendDlgItemMessageA(window, ProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(high)));
    SendDlgItemMessageA(window, ProgressBar, PBM_SETSTEP, 1, 0);
}

} // namespace

void RegisterProgressTemplate(HINSTANCE module)
{
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    const std::lock_guard<std::mutex> guard(lock);
    // A module already in the set is skipped, so the resources are registered once per module even
    // when several threads call this.
    if (!registered.insert(module).second)
        return;
    const LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT);
    ModuleResources resources;
    resources.dialogs
        = { { ProgressTemplateName, german, LumenResourceScript().Dialog(ProgressTemplateName, german) } };
    RegisterModuleResources(module, resources);
}

std::string TransferredText(long bytes, long size)
{
    char text[80];
    std::snprintf(text, sizeof text, "%ld Bytes of %ld transferred", bytes, size);
    return text;
}

int ProgressRangeFor(std::uint32_t fileSize, int extra)
{
    const int s = static_cast<int>((fileSize & 0xFFFF) / 128);
    // Uses only the low 16 bits of the size. For example, 3000 bytes give s = 23, then 230/128 =
    // 1, so the range is 23+1+5 = 29 with Create's extra of 5.
    return s + (s * 10) / 128 + extra;
}

void ProgressWindow::Create(HWND page, HINSTANCE module, const std::string& path, std::uint32_t fileSize)
{
    // Closes any earlier window first, so one object never owns two.
    Destroy();
    m_window = CreateDialogParamA(module, ProgressTemplateName, page, ProgressProcedure, 0);
    if (m_window == nullptr)
        return;
    SetWindowTextA(m_window, ProgressWindowTitle);
    SetRange(m_window, ProgressRangeFor(fileSize, 5));
    SetDlgItemTextA(m_window, ProgressFileText, path.c_str());
    SetDlgItemTextA(m_window, ProgressBytesText, "0 bytes");
}

void ProgressWindow::Reset(const std::string& path, std::uint32_t fileSize)
{
    if (m_window == nullptr)
        return;
    SetDlgItemTextA(m_window, ProgressFileText, path.c_str());
    SetDlgItemTextA(m_window, ProgressBytesText, TransferredText(0, static_cast<long>(fileSize)).c_str());
    SendDlgItemMessageA(m_window, ProgressBar, PBM_SETPOS, 0, 0);
    SetRange(m_window, ProgressRangeFor(fileSize, 6));
}

void ProgressWindow::ShowTransferred(long bytes, long size)
{
    if (m_window != nullptr)
        SetDlgItemTextA(m_window, ProgressBytesText, TransferredText(bytes, size).c_str());
}

void ProgressWindow::Advance(int steps)
{
    if (m_window == nullptr)
        return;
    // A single step uses the step size of 1 that SetRange set; any other count moves the bar by
    // that delta.
    if (steps == 1)
        SendDlgItemMessageA(m_window, ProgressBar, PBM_STEPIT, 0, 0);
    else
        SendDlgItemMessageA(m_window, ProgressBar, PBM_DELTAPOS, static_cast<WPARAM>(steps), 0);
}

void ProgressWindow::Destroy()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
    m_window = nullptr;
}
