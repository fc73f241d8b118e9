// Rendering a module's dialog to a PNG, offscreen, for review. The render-dialog command uses
// this for plug-ins (loaded with dlopen); a program offers the same through
// HandleRenderDialogArguments at the top of its main().
#pragma once

#include <platform/ui/types.h>

#include <string>

struct RenderRequest {
    HINSTANCE module = nullptr;
    int dialogId = 0;
    std::string dialogName; // instead of the id, for named templates
    LANGID language = 0; // 0: the thread's language as it is
    std::string outPath;
};

// Creates the dialog without its procedure (controls only, texts of the template), lets it
// paint and writes the PNG. false with a message in `error` when the template is missing or
// the file cannot be written.
bool RenderDialogToPng(const RenderRequest& request, std::string& error);

// When argv holds "--render-dialog ID [--lang L] --out FILE", renders that dialog of the
// program's own resources and returns the process exit code (0 or 1); otherwise returns -1 and
// the program runs normally.
int HandleRenderDialogArguments(int argc, char** argv);
