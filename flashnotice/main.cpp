// FlashNotice: the notice shown while a controller writes its new operating system to flash.
#include "FlashNoticeApp.h"
#include "Resources.h"

#include <platform/modules.h>

int main(int argc, char** argv)
{
    // Before RunApplication, so that "--render-dialog" finds the dialogs too.
    RegisterFlashNoticeResources(CORVANE_THIS_MODULE());
    CFlashNoticeApp app;
    return RunApplication(app, argc, argv);
}
