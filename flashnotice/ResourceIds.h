// Resource numbers of the FlashNotice program: its one dialog, the dialog's controls, the
// program icon and the two animation clips.
#pragma once

#include <platform/types.h>

inline constexpr UINT IDD_FLASHNOTICE_DIALOG = 102;

inline constexpr int IDC_ANIMATE = 1000;
inline constexpr int IDC_STORING_TEXT = 1001;
inline constexpr int IDC_POWER_TEXT = 1002;

inline constexpr UINT IDR_MAINFRAME = 128;

// The clip played normally, and the second clip chosen by the command line "CHINESE".
inline constexpr UINT IDR_CLIP_TURNING_SIGN = 136;
inline constexpr UINT IDR_CLIP_CHINESE = 134;

inline constexpr LANGID kLanguageGerman = 1031;
inline constexpr LANGID kLanguageEnglish = 1033;
