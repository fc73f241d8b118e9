// The LM5EXT page ("Other Parameters") for the fieldbus slave modules: the module's picture,
// the label that states its address range, and the station address kept in parameter entry 0.
// The host record lives in the page's DWL_USER slot; the module type and the pictures are
// module state, so one page is open at a time.
#pragma once

#include <targetpages/page_export.h>
#include <targetpages/plugin_variants.h>

#include <platform/ui/types.h>

inline constexpr const PluginVariant& FieldbusPlugin = PluginVariantNamed("LM5EXT.dll");
inline constexpr int FieldbusPageDialogId = FieldbusPlugin.dialogId;
inline constexpr int FieldbusPictureFrame = 1001;
inline constexpr int FieldbusAddressLabel = 1002;
inline constexpr int FieldbusAddressEdit = 1003;
inline constexpr DWORD StationAddressEntry = 0;
// The caption of the message that refuses a station address.
inline constexpr const char* FieldbusRangeCaption = "Pellmira";

// The page's templates, label texts and module pictures, registered with this module once.
void RegisterFieldbusPageResources();

INT_PTR FieldbusPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// What GetPropertySheet hands to the host.
TargetPageDescription FieldbusPageDescription();
