// Resource numbers of the Download program: its two dialogs, the main dialog's controls, the
// pictures, the string table and the recent-file menu commands. The numbers are the program's
// own and must not change: peers (the pages that start the program, scripts, tests) know them.
#pragma once

#include <platform/types.h>

#include <cstddef>

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_OSDOWNLOAD_DIALOG = 102;

// Controls of the main dialog.
inline constexpr int IDC_STATUS_BAR = 101;
inline constexpr int IDC_EXIT = 1; // IDOK
inline constexpr int IDC_PROGRESS = 1006;
inline constexpr int IDC_RECENT_ARROW = 1007;
inline constexpr int IDC_OS_FILE = 1008;
inline constexpr int IDC_TO_DEVICE = 1009;
inline constexpr int IDC_STATUS_TEXT = 1014;
inline constexpr int IDC_DOWNLOAD_ICON = 1017;
inline constexpr int IDC_DOWNLOAD_TEXT = 1018;
inline constexpr int IDC_FLASH_ICON = 1019;
inline constexpr int IDC_FLASH_TEXT = 1020;
inline constexpr int IDC_DEVICE_INFO = 1022;
inline constexpr int IDC_FILE_INFO = 1023;
inline constexpr int IDC_TO_CARD = 1025;

// Icons: the program, and the four states of the download and flash indicators.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDI_STATE_PENDING = 135;
inline constexpr UINT IDI_STATE_DONE = 136;
inline constexpr UINT IDI_STATE_FAILED = 137;
inline constexpr UINT IDI_STATE_FLASHING = 146;

// The about entry of the system menu: any system command from 16 to 31 opens the box.
inline constexpr UINT IDM_ABOUTBOX = 16;

// Recent-file menu entry i carries the command 5000 + i.
inline constexpr UINT ID_RECENT_FILE_FIRST = 5000;
inline constexpr int kRecentFileCount = 8;
inline constexpr std::size_t kRecentDisplayChars = 30;

// String table.
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDS_PORT_NOT_INITIALIZED = 102;
inline constexpr UINT IDS_NO_FILE_SELECTED = 103;
inline constexpr UINT IDS_CONNECTED = 104;
inline constexpr UINT IDS_NOT_CONNECTED = 105;
inline constexpr UINT IDS_PORT_INITIALIZED = 106;
inline constexpr UINT IDS_SELECT_FILE = 107;
inline constexpr UINT IDS_CANNOT_OPEN_FILE = 108;
inline constexpr UINT IDS_EMPTY_FILE = 109;
inline constexpr UINT IDS_NO_MEMORY = 110;
inline constexpr UINT IDS_CANNOT_INIT_PORT = 111;
inline constexpr UINT IDS_TIMEOUT = 112;
inline constexpr UINT IDS_WRONG_ACKNOWLEDGE = 113;
inline constexpr UINT IDS_TRANSFER_IN_PROGRESS = 114;
inline constexpr UINT IDS_PROGRAMMING_FLASH = 115;
inline constexpr UINT IDS_FLASH_TIMEOUT_NOT_SET = 116;
inline constexpr UINT IDS_FLASH_TIMEOUT = 117;
inline constexpr UINT IDS_FLASH_FAILED = 118;
inline constexpr UINT IDS_TRANSFER_DONE = 119;
inline constexpr UINT IDS_LOGIN_FAILED = 121;
inline constexpr UINT IDS_LOGIN = 122;
inline constexpr UINT IDS_STOP_DEVICE = 124;
inline constexpr UINT IDS_RESET_ORIGIN = 125;
inline constexpr UINT IDS_RS232_ONLY = 126;
inline constexpr UINT IDS_LOAD_DEVICE_INFO = 127;
inline constexpr UINT IDS_DEVICE = 128;
inline constexpr UINT IDS_DEVICE_OS_VERSION = 129;
inline constexpr UINT IDS_TARGET_TYPE = 130;
inline constexpr UINT IDS_FILE_OS_VERSION = 131;
inline constexpr UINT IDS_PART = 132;
inline constexpr UINT IDS_PART_OF = 133;
inline constexpr UINT IDS_WRONG_DEVICE_TYPE = 134;
inline constexpr UINT IDS_NO_FILE_INFO = 135;
inline constexpr UINT IDS_DOWNLOAD_TO_CARD = 136;
inline constexpr UINT IDS_DOWNLOAD_OS = 137;
inline constexpr UINT IDS_FILE_DOES_NOT_EXIST = 138;
inline constexpr UINT IDS_FILE_TRANSFER_FAILED = 139;
inline constexpr UINT IDS_CARD_DONE = 140;
inline constexpr UINT IDS_CARD_FAILED = 141;
inline constexpr UINT IDS_GENERATE_CARD_FILE = 142;

inline constexpr LANGID kLanguageGerman = 1031;
inline constexpr LANGID kLanguageEnglish = 1033;
inline constexpr LANGID kLanguageFrench = 1036;
