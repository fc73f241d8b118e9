// Download: puts a new operating system onto the maker's smaller controllers.
#include "DownloadApp.h"
#include "DownloadResources.h"

#include <platform/modules.h>
#include <programinfo/early_answers.h>

namespace {

constexpr const char* Usage
    = "usage: Download [GERMAN|FRENCH]\n"
      "Puts a new operating system (an Intel HEX file, .hex or .h86) onto the smaller controllers\n"
      "over RS-232 or through the gateway, or onto their memory card.\n"
      "  GERMAN, FRENCH   the language of the texts (default: English)\n"
      "  --render-dialog 102 [--lang 7|9|12] --out FILE.png   write a picture of the dialog\n"
      "  --version   print the version\n"
      "  --help      print this text\n";

} // namespace

int main(int argc, char** argv)
{
    // Before anything of the window system exists, so that neither answer needs a display.
    if (AnswerVersionOrHelp(argc, argv, "Download", Usage))
        return 0;
    // Before RunApplication, so that "--render-dialog" finds the dialogs too.
    RegisterDownloadResources(CORVANE_THIS_MODULE());
    COsDownloadApp app;
    return RunApplication(app, argc, argv);
}
