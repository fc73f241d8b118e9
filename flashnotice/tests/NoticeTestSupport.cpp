/*
 * Runs the notice application in-process with a scripted user and gives the tests helpers for
 * measuring controls and reading saved PNG pictures. RunNotice builds a C-style argument list with
 * the program name first, runs the application object inside its own scope, copies out its exit
 * code, dialog result and kept command line, and resets the thread locale for the next run. The
 * picture helpers load the file with QImage and return a fixed value (-1, {0, 0} or 0) when it
 * cannot be read.
 */
#include "NoticeTestSupport.h"

#include "FlashNoticeApp.h"
#include "ResourceIds.h"

#include <platform/base.h>
#include <platform/ui/testing.h>

#include <QImage>

#include <cstdlib>
#include <unistd.h>

namespace noticetest {

NoticeRun RunNotice(const std::vector<std::string>& arguments, const std::function<void(HWND)>& act)
{
    ScriptedUser user;
    // A notice the act left open is ended as a close would end it.
    user.AnswerDialog(static_cast<int>(IDD_FLASHNOTICE_DIALOG), DialogAnswer::RunAndAct(act, IDCANCEL));
    // The program name comes first, so the given arguments become argv[1] onward; {"GERMAN"} gives
    // an argc of 2.
    std::vector<std::string> args{ "FlashNotice" };
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The pointers point into the strings held by args, so args must stay unchanged until
    // RunApplication returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // A trailing null ends the list, as a C argv does.
    argv.push_back(nullptr);

    NoticeRun run;
    {
        // The application's fields are read before the block ends; user.unexpected is copied only
        // after the application has been destroyed.
        CFlashNoticeApp app;
        run.exitCode = RunApplication(app, static_cast<int>(args.size()), argv.data());
        run.dialogResult = app.m_nDialogResult;
        run.commandLine = app.m_strCommandLine;
    }
    run.unexpected = user.unexpected;
    // The next run starts from the process default, as a new program would.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), SORT_DEFAULT));
    return run;
}

RECT ControlRect(HWND dialog, int id)
{
    RECT r{};
    HWND control = GetDlgItem(dialog, id);
    // A missing control gives an all-zero rectangle.
    if (control == nullptr)
        return r;
    GetWindowRect(control, &r);
    POINT corners[2] = { { r.left, r.top }, { r.right, r.bottom } };
    // A null source window means screen coordinates, which become the dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, corners, 2);
    return { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
}

RECT TemplateRect(HWND dialog, short x, short y, short cx, short cy)
{
    // Position and size are converted each on its own, as the dialog manager places controls.
    RECT position{ x, y, x, y };
    MapDialogRect(dialog, &position);
    RECT size{ 0, 0, cx, cy };
    MapDialogRect(dialog, &size);
    // Adding the converted size to the converted origin can round differently from converting (x,
    // y, x + cx, y + cy) as a single rectangle.
    return { position.left, position.top, position.left + size.right, position.top + size.bottom };
}

std::filesystem::path PictureFolder()
{
    std::filesystem::path folder = FLASHNOTICE_PICTURE_DIR;
    std::error_code ignored;
    // Failures are ignored, and the path is returned even if the folder could not be made.
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

int CountRedPixels(const std::string& pngPath)
{
    QImage image;
    if (!image.load(QString::fromStdString(pngPath)))
        return -1;
    // After conversion, pixel() gives the same kind of value whatever format the file was saved
    // in.
    image = image.convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // (255, 0, 0) counts, but (220, 100, 100) does not, because its green and blue are
            // above 79.
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                ++red;
        }
    return red;
}

SIZE PictureSize(const std::string& pngPath)
{
    QImage image;
    if (!image.load(QString::fromStdString(pngPath)))
        return { 0, 0 };
    return { image.width(), image.height() };
}

std::size_t PictureHash(const std::string& pngPath)
{
    QImage image;
    if (!image.load(QString::fromStdString(pngPath)))
        return 0;
    image = image.convertToFormat(QImage::Format_RGB32);
    // Each pixel is folded in row by row (xor, then multiply), so the same colours in a different
    // order give a different hash.
    std::size_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hash = (hash ^ image.pixel(x, y)) * 1099511628211ull;
    return hash;
}

std::vector<std::string> ListTree(const std::filesystem::path& root)
{
    std::vector<std::string> entries;
    std::error_code error;
    // Iteration stops at the first error and keeps the entries found so far; a missing root gives
    // an empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        entries.push_back(std::filesystem::relative(it->path(), root).string());
    return entries;
}

} // namespace noticetest
