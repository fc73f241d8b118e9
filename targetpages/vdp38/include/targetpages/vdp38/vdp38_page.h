// The VDP38 "Other Parameters" page: start behaviour, the CAN routing / glide-NET group with its
// participant dialog, and the start of ImageLoader for the memory card's operating-system image.
// The page code and its resources; the plug-in file (VDP38Dlg.so) adds only its family to the
// one plug-in entry.
#pragma once

#include <targetpages/page_export.h>
#include <targetpages/page_language.h>
#include <targetpages/plugin_variants.h>

#include <platform/ui/resources.h>

inline constexpr const PluginVariant& Vdp38Plugin = PluginVariantNamed("VDP38Dlg.dll");
inline constexpr const char* Vdp38ModuleFileName = Vdp38Plugin.moduleFileName;
inline constexpr int Vdp38PageDialogId = Vdp38Plugin.dialogId;

// Controls of the page besides the CAN group's (can_group.h, Vdp38CanGroup).
inline constexpr int Vdp38StartBehaviourList = 1001;
inline constexpr int Vdp38UpdateButton = 1006;
inline constexpr int Vdp38ConfigureButton = 1009;

// Entries: 0 start behaviour; 1 baud rate, 2 routing word, 3 glide-NET word, 4 participant word.
inline constexpr DWORD Vdp38StartBehaviourEntry = 0;

inline constexpr PageText Vdp38Title{ "Weitere Parameter", "Autres paramètres", "Other Parameters" };
// ImageLoader's command line: no jump address, the language word, the folder on the memory card.
inline constexpr PageText Vdp38ImageLoaderArguments{ "0 GERMAN //disk_mmc//VARNHOLT//VDP38//",
    "0 ENGLISH //disk_mmc//VARNHOLT//VDP38//", "0 ENGLISH //disk_mmc//VARNHOLT//VDP38//" };

INT_PTR Vdp38PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TargetPageDescription Vdp38PageDescription();
// The page and "NETCONF" templates in every language of the plug-in (res/vdp38.rc).
ModuleResources Vdp38Resources();
