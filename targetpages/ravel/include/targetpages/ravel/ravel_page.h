// The RavelExt page ("Important Hint"): an information page that shows, as a picture of the
// user's language, how many I/O modules fit without and with the Ravel bus expansion. It reads
// and writes no parameter. The picture is module state, so one page is open at a time.
#pragma once

#include <targetpages/page_export.h>
#include <targetpages/plugin_variants.h>

#include <platform/ui/types.h>

inline constexpr const PluginVariant& RavelPlugin = PluginVariantNamed("RavelExt.dll");
inline constexpr int RavelPageDialogId = RavelPlugin.dialogId;
inline constexpr int RavelPictureFrame = 1001;
inline constexpr int RavelCaptionText = 1002;
inline constexpr int RavelPictureId = 102;

// The page's templates and pictures, registered with this module once.
void RegisterRavelPageResources();

INT_PTR RavelPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// What GetPropertySheet hands to the host.
TargetPageDescription RavelPageDescription();
