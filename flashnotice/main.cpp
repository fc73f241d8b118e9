// FlashNotice: the notice shown while a controller writes its new operating system to flash.
#include "FlashNoticeApp.h"
#include "Resources.h"

#include <platform/modules.h>
#include <programinfo/early_answers.h>

namespace {

constexpr const char* Usage
    = "usage: FlashNotice [GERMAN]\n"
      "The notice shown while a controller writes its new operating system to flash; Download\n"
      "starts it when the flash begins and ends it when the flash is over.\n"
      "  GERMAN      German texts (default: English)\n"
      "  --render-dialog ID [--lang 7|9] --out FILE.png   write a picture of the notice\n"
      "  --version   print the version\n"
      "  --help      print this text\n";

} // namespace

int main(int argc, char** argv)
{
    // Before anything of the window system exists, so that neither answer needs a display.
    if (AnswerVersionOrHelp(argc, argv, "FlashNotice", Usage))
        return 0;
    // Before RunApplication, so that "--render-dialog" finds the dialogs too.
    RegisterFlashNoticeResources(CORVANE_THIS_MODULE());
    CFlashNoticeApp app;
    return RunApplication(app, argc, argv);
}
