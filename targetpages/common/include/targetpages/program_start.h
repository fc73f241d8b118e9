// Pages that offer an operating-system update start a download program that lies beside the
// plug-in, as a separate process, and neither wait for it nor check the result. The target XML
// files lie one folder above the plug-ins.
#pragma once

#include <targetpages/page_language.h>

#include <platform/ui/types.h>

#include <string>

// The folder that holds the module's file (without a trailing "/"); empty when unknown.
std::string ModuleFolder(HINSTANCE module);
// The file `fileName` in the folder above the module's folder; empty when unknown.
std::string FileAboveModuleFolder(HINSTANCE module, const std::string& fileName);

// The program file beside the module: "ImageLoader", "Download" (the system's ".exe" names
// without the extension).
std::string ProgramBesideModule(HINSTANCE module, const std::string& programName);
// Shell "open" of that program with the arguments, owned by the page window. Nothing is reported
// when the program is missing; the result is for the caller's tests only.
bool StartProgramBesideModule(
    HWND page, HINSTANCE module, const std::string& programName, const char* arguments);

// The language words the download programs take, by the thread's language.
inline constexpr const char* ImageLoaderProgram = "ImageLoader";
inline constexpr const char* DownloadProgram = "Download";
inline constexpr PageText ImageLoaderArguments{ "0 GERMAN", "0 ENGLISH", "0 ENGLISH" };
inline constexpr PageText DownloadArguments{ "GERMAN", "FRENCH", "ENGLISH" };
