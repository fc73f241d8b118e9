// ImageLoader: puts an operating-system image onto an RQ700 controller or its memory card.
#include "ImageLoaderApp.h"
#include "Resources.h"

#include <platform/modules.h>
#include <platform/ui/render.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    RegisterImageLoaderResources(CORVANE_THIS_MODULE());
    const int rendered = HandleRenderDialogArguments(argc, argv);
    if (rendered >= 0)
        return rendered;

    std::vector<std::string> arguments(argv + 1, argv + argc);
    CImageLoaderApp app;
    app.InitInstance(arguments);
    return 0;
}
