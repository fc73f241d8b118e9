// ImageLoader: puts an operating-system image onto an RQ700 controller or its memory card.
#include "ImageLoaderApp.h"
#include "Resources.h"

#include <platform/modules.h>
#include <platform/ui/render.h>
#include <programinfo/early_answers.h>

#include <string>
#include <vector>

namespace {

constexpr const char* Usage
    = "usage: ImageLoader [JUMP [GERMAN [CARDDIR]]]\n"
      "Puts an operating-system image (.nb0 or .nbk) onto an RQ700 controller over RS-232,\n"
      "or onto its memory card by FTP.\n"
      "  JUMP      the image's jump address in hexadecimal (0: none)\n"
      "  GERMAN    German texts; any other word: English\n"
      "  CARDDIR   the memory-card folder to upload into (default: the controller's own)\n"
      "  --render-dialog ID [--lang 7|9] --out FILE.png   write a picture of one dialog\n"
      "  --version   print the version\n"
      "  --help      print this text\n";

} // namespace

int main(int argc, char** argv)
{
    // Before anything of the window system exists, so that neither answer needs a display.
    if (AnswerVersionOrHelp(argc, argv, "ImageLoader", Usage))
        return 0;
    RegisterImageLoaderResources(CORVANE_THIS_MODULE());
    const int rendered = HandleRenderDialogArguments(argc, argv);
    if (rendered >= 0)
        return rendered;

    std::vector<std::string> arguments(argv + 1, argv + argc);
    CImageLoaderApp app;
    app.InitInstance(arguments);
    return 0;
}
