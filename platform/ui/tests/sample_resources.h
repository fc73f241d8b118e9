// The resources the window-layer tests use: a dialog with every control kind, string tables
// in three languages, pictures, and a short clip. Registered for the test program's module.
#pragma once

#include <platform/ui.h>

namespace sample {

inline constexpr int AllControlsDialog = 200;
inline constexpr int SmallDialog = 201;
inline constexpr int PageDialog = 202;
inline constexpr int ButtonOk = IDOK;
inline constexpr int PushButton = 1001;
inline constexpr int OwnerDrawnButton = 1002;
inline constexpr int IconButton = 1003;
inline constexpr int CheckBox = 1004;
inline constexpr int RadioA = 1005;
inline constexpr int RadioB = 1006;
inline constexpr int GroupBox = 1007;
inline constexpr int Label = 1008;
inline constexpr int Frame = 1009;
inline constexpr int IconStatic = 1010;
inline constexpr int Edit = 1011;
inline constexpr int ReadOnlyEdit = 1012;
inline constexpr int MultiLineEdit = 1013;
inline constexpr int DigitsEdit = 1014;
inline constexpr int CentredEdit = 1015;
inline constexpr int DropDown = 1016;
inline constexpr int SortedDropDown = 1017;
inline constexpr int ListBox = 1018;
inline constexpr int ListView = 1019;
inline constexpr int Progress = 1020;
inline constexpr int StatusBar = 1021;
inline constexpr int IpAddress = 1022;
inline constexpr int Animation = 1023;
inline constexpr int DatePicker = 1024;
inline constexpr int PlainCheckBox = 1025;
inline constexpr int Tabs = 1026;

inline constexpr int IconRedCross = 112;
inline constexpr int IconGreenCheck = 136;
inline constexpr int BitmapPanel = 102;
inline constexpr int Clip = 136;

// The template of the dialog with every control kind.
const DialogTemplate& AllControlsTemplate();
// Registers everything once for the test program's module.
void Register();
HINSTANCE Module();

} // namespace sample
