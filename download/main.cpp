// Download: puts a new operating system onto the maker's smaller controllers.
#include "DownloadApp.h"
#include "DownloadResources.h"

#include <platform/modules.h>

int main(int argc, char** argv)
{
    // Before RunApplication, so that "--render-dialog" finds the dialogs too.
    RegisterDownloadResources(CORVANE_THIS_MODULE());
    COsDownloadApp app;
    return RunApplication(app, argc, argv);
}
