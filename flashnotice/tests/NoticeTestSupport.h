// Helpers of the notice's tests: running the program object in-process with a scripted user
// acting in the notice window, reading controls and pictures, and a throw-away folder.
#pragma once

#include <platform/ui.h>
#include <testsupport/TempFolder.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace noticetest {

struct NoticeRun {
    int exitCode = -1;
    INT_PTR dialogResult = 0;
    std::string commandLine; // what the application kept
    std::vector<std::string> unexpected; // modal loops nobody scripted
};

// Runs CFlashNoticeApp through RunApplication with these arguments after the program name;
// `act` gets the notice window once it is initialised. The window is closed afterwards (as the
// window manager would) if `act` left it open.
NoticeRun RunNotice(const std::vector<std::string>& arguments, const std::function<void(HWND)>& act);

// The control's rectangle in the dialog's client pixels.
RECT ControlRect(HWND dialog, int id);
// A template rectangle (dialog units) in the dialog's pixels.
RECT TemplateRect(HWND dialog, short x, short y, short cx, short cy);

// Folder for pictures kept for review (created when missing).
std::filesystem::path PictureFolder();

// Number of clearly red pixels (the notice's text colour) in a PNG; -1 when unreadable.
int CountRedPixels(const std::string& pngPath);
// Size of a PNG, {0, 0} when unreadable.
SIZE PictureSize(const std::string& pngPath);
// A hash of a PNG's pixels, to tell pictures apart.
std::size_t PictureHash(const std::string& pngPath);

using testsupport::TempFolder;

// Every file and folder below `root` (relative paths), for "nothing left behind" checks.
std::vector<std::string> ListTree(const std::filesystem::path& root);

} // namespace noticetest
