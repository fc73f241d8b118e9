// The FlashNotice program's resources: the notice dialog in German and English, the program
// icon and the two clips, registered for one module.
#pragma once

#include "ResourceIds.h"

#include <platform/ui/dialog.h>
#include <platform/ui/resources.h>

// Frame layout of the clips (a strip of equal frames, left to right).
struct ClipLayout {
    int frameCount;
    int frameWidth;
    int frameHeight;
    DWORD frameMs;
};
inline constexpr ClipLayout kTurningSignClip{ 12, 80, 80, 100 };
inline constexpr ClipLayout kChineseClip{ 15, 64, 96, 100 };

// The notice dialog in kLanguageGerman or kLanguageEnglish; null for another language.
const DialogTemplate* FlashNoticeDialogTemplate(LANGID language);

// Registers dialogs, icon and clips for the module (the program, or a test executable that
// links the program's code). Safe to call more than once.
void RegisterFlashNoticeResources(HINSTANCE module);
