// Resource numbers of the ImageLoader program: its dialogs, their controls, pictures and the
// system-menu entry, and the call that registers all of them for the program's module.
#pragma once

#include <platform/types.h>

#include <platform/ui/dialog.h>

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_DOWNLOAD_DIALOG = 102;
inline constexpr int IDD_IPADDRESS = 133;
inline constexpr int IDD_CARD_NOTE = 137;
inline constexpr int IDD_IMPORTANT_NOTE = 139;

// Pictures: the program icon, and the note pictures shown by the dialogs of the same number.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDB_CARD_NOTE = 137;
inline constexpr int IDB_IMPORTANT_NOTE = 139;
// Pixel size of both note pictures.
inline constexpr int kNotePictureWidth = 420;
inline constexpr int kNotePictureHeight = 170;

// Controls of the download dialog
inline constexpr int IDC_PORT = 1001;
inline constexpr int IDC_PROGRESS = 1003;
inline constexpr int IDC_LOG = 1004;
inline constexpr int IDC_ABORT = 1006;
inline constexpr int IDC_DOWNLOAD_PLC = 1007;
inline constexpr int IDC_DOWNLOAD_MMC = 1008;
inline constexpr int IDC_OPEN = 1009;
inline constexpr int IDC_PERCENT = 1010;
inline constexpr int IDC_CHANGE_ADDRESS = 1012;
inline constexpr int IDC_ADDRESS = 1013;
inline constexpr int IDC_IPADDRESS = 1014;
inline constexpr int IDC_CLOSE = 1015;
inline constexpr int IDC_STATUS_BAR = 132;
inline constexpr int IDC_NOTE_PICTURE = 1016;

// The about entry of the system menu: its text is string 101, its command 0x10.
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDM_ABOUTBOX = 0x0010;

inline constexpr LANGID kLanguageEnglish = 1033;
inline constexpr LANGID kLanguageGerman = 1031;

// The dialog templates of one language (kLanguageEnglish or kLanguageGerman), as res/imageloader.rc
// gives them; null for an unknown dialog id.
const DialogTemplate* ImageLoaderDialogTemplate(int dialogId, LANGID language);

// Registers dialogs, string table and pictures for the given module (the program, or a test
// executable that links the program's code). Safe to call more than once.
void RegisterImageLoaderResources(HINSTANCE module);
