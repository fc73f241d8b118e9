// LM5R_300Dlg: the three target pages of the compact LM5R controllers (LM5R-341, LM5R-342).
// The first page ("Common Parameters": start behaviour, maximum cycle time, operating-system
// update) is the one GetPropertySheet returns; it adds "CAN/glide-NET" and "Communication" to the
// host's sheet itself. Every page keeps the host record in its DWL_USER slot, so the plug-in has
// no module state for them. The plug-in file (LM5R_300Dlg.so) adds only its family to the one
// plug-in entry.
#pragma once

#include <targetpages/page_export.h>
#include <targetpages/page_language.h>
#include <targetpages/plugin_variants.h>

#include <platform/ui/resources.h>

inline constexpr const PluginVariant& Lm5rPlugin = PluginVariantNamed("LM5R_300Dlg.dll");
inline constexpr const char* Lm5rModuleFileName = Lm5rPlugin.moduleFileName;

inline constexpr int Lm5rCommonPageId = Lm5rPlugin.dialogId;
inline constexpr int Lm5rCanPageId = 102;
inline constexpr int Lm5rCommunicationPageId = 103;

// First page.
inline constexpr int Lm5rStartBehaviourList = 1002;
inline constexpr int Lm5rCycleTimeEdit = 1003;
inline constexpr int Lm5rUpdateButton = 1006;
// "CAN/glide-NET" page: the CAN group's controls (Lm5rCanGroup) and its configure button.
inline constexpr int Lm5rConfigureGlideNetButton = 1000;
// "Communication" page.
inline constexpr int Lm5rSerialBaudList = 1001;
inline constexpr int Lm5rGatewayStatusText = 1019;
inline constexpr int Lm5rAdjustGatewayButton = 1018;

// Entries: 0 start behaviour, 1 cycle time, 2 RS-232 baud rate; 3 to 6 the CAN group's.
inline constexpr DWORD Lm5rStartBehaviourEntry = 0;
inline constexpr DWORD Lm5rCycleTimeEntry = 1;
inline constexpr DWORD Lm5rSerialBaudEntry = 2;

inline constexpr LONG Lm5rShortestCycleTime = 20;
inline constexpr LONG Lm5rLongestCycleTime = 1000;

inline constexpr PageText Lm5rCommonTitle{ "Allgemeine Parameter", "Autres paramètres", "Common Parameters" };
inline constexpr PageText Lm5rCanTitle{ "CAN/glide-NET", "CAN/glide-NET", "CAN/glide-NET" };
inline constexpr PageText Lm5rCommunicationTitle{ "Kommunikation", "Communication", "Communication" };

inline constexpr PageText Lm5rCycleTimeMessage{
    "Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen!",
    "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!",
    "Permissible values for the cycle time in milliseconds are 20...1000!"
};
inline constexpr const char* Lm5rRangeCaption = "CORVANE";
inline constexpr const char* Lm5rAdjustedCaption = "LM5R";

// String table: the gateway server's state and the adjustment's success.
inline constexpr UINT Lm5rGatewayRefusesTcpIpString = 1;
inline constexpr UINT Lm5rGatewayAllowsTcpIpString = 2;
inline constexpr UINT Lm5rSettingsChangedString = 3;
// LoadStringA's buffer on these pages, in characters.
inline constexpr int Lm5rStringBufferChars = 259;

INT_PTR Lm5rCommonPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR Lm5rCanPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR Lm5rCommunicationPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// What GetPropertySheet hands back: template 101, the first page's procedure and title.
TargetPageDescription Lm5rPageDescription();
// Its first step: the common controls the pages use.
void InitialiseLm5rControls();

// Templates 101, 102, 103 and "NETCONF" in German, English and French, and the string table, as
// res/lm5r.rc gives them.
ModuleResources Lm5rResources();

// The plug-in's own module (a plug-in file renamed by a user is still found).
HINSTANCE Lm5rModule();
