// The Download program's resources: the main dialog in English, German and French, the about
// box, the string table in the three languages and the icons, registered for one module.
#pragma once

#include "DownloadResourceIds.h"

#include <platform/ui/dialog.h>
#include <platform/ui/resources.h>

// The template of a dialog (IDD_OSDOWNLOAD_DIALOG or IDD_ABOUTBOX) in kLanguageEnglish,
// kLanguageGerman or kLanguageFrench; null for anything else. The about box is the same in all.
const DialogTemplate* DownloadDialogTemplate(int dialogId, LANGID language);

// Registers dialogs, string tables and icons for the module (the program, or a test executable
// that links the program's code). Safe to call more than once.
void RegisterDownloadResources(HINSTANCE module);
