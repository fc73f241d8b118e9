// Rendering a dialog of a module's resources to a PNG, for review.
#include "internal.h"

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui/render.h>

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace uidetail;

bool RenderDialogToPng(const RenderRequest& request, std::string& error)
{
    EnsureUiThread();
    return OnUi([&]() -> bool {
        const LCID previousLocale = GetThreadLocale();
        // The thread locale is switched during lookup and creation, so language-dependent
        // resources resolve for the requested language. It is restored on every path.
        if (request.language != 0)
            SetThreadLocale(MAKELCID(request.language, SORT_DEFAULT));
        LPCSTR name
            = request.dialogName.empty() ? MAKEINTRESOURCEA(request.dialogId) : request.dialogName.c_str();
        HRSRC found = FindResourceA(request.module, name, RT_DIALOG);
        const auto* tmpl = found != nullptr
            ? static_cast<const DialogTemplate*>(LockResource(LoadResource(request.module, found)))
            : nullptr;
        if (tmpl == nullptr) {
            SetThreadLocale(previousLocale);
            error = "the module has no dialog "
                + (request.dialogName.empty() ? std::to_string(request.dialogId) : request.dialogName);
            return false;
        }
        // A child template (a page) is shown inside a plain window of its size.
        DialogTemplate holder;
        HWND parent = nullptr;
        // A child template, such as a page, needs a parent. The holder is a popup of the same size
        // in the same font's dialog units.
        if (tmpl->style & WS_CHILD) {
            holder.style = WS_POPUP;
            holder.cx = tmpl->cx;
            holder.cy = tmpl->cy;
            holder.fontName = tmpl->fontName;
            holder.fontPoints = tmpl->fontPoints;
            parent = CreateDialogIndirectParamA(request.module, &holder, nullptr, nullptr, 0);
        }
        // Created without a dialog procedure, so only the template's own look is drawn.
        HWND dialog = CreateDialogIndirectParamA(request.module, tmpl, parent, nullptr, 0);
        SetThreadLocale(previousLocale);
        if (dialog == nullptr) {
            error = "the dialog could not be created";
            if (parent != nullptr)
                DestroyWindow(parent);
            return false;
        }
        // The holder is grabbed when there is one, so the picture has the page's size.
        HWND shown = parent != nullptr ? parent : dialog;
        ShowWindow(dialog, SW_SHOW);
        ShowWindow(shown, SW_SHOW);
        ProcessPendingEvents(50);
        const QPixmap picture = WidgetOf(shown)->grab();
        // Destroying the holder takes the page with it.
        DestroyWindow(shown);
        ProcessPendingEvents();
        if (!picture.save(QString::fromUtf8(request.outPath.c_str()), "PNG")) {
            error = "cannot write " + request.outPath;
            return false;
        }
        return true;
    });
}

// Returns -1 when --render-dialog is absent, 0 when the picture was written, and 1 on any failure.
// Each option takes the next argument; the loop bound means a trailing option with no value is
// ignored.
int HandleRenderDialogArguments(int argc, char** argv)
{
    RenderRequest request;
    bool asked = false;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--render-dialog") {
            asked = true;
            const char* value = argv[++i];
            char* end = nullptr;
            const long id = std::strtol(value, &end, 10);
            // A fully decimal value is an id; anything else is a name. For example, "101" is id
            // 101, while "12x" or "IDD_ABOUT" are names.
            if (end != value && *end == '\0')
                request.dialogId = static_cast<int>(id);
            else
                request.dialogName = value;
        } else if (arg == "--lang") {
            // A non-numeric value gives 0, which leaves the thread locale unchanged.
            request.language = static_cast<LANGID>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--out") {
            request.outPath = argv[++i];
        }
    }
    if (!asked)
        return -1;
    if (request.outPath.empty()) {
        std::fprintf(stderr, "--render-dialog needs --out FILE\n");
        return 1;
    }
    // A primary language alone (7) means its usual sub-language (German 1031).
    if (request.language != 0 && SUBLANGID(request.language) == 0)
        request.language = MAKELANGID(request.language, SUBLANG_DEFAULT);
    request.module = MainModule();
    std::string error;
    if (!RenderDialogToPng(request, error)) {
        std::fprintf(stderr, "render-dialog: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
