// A plug-in for the module tests.
#include <platform/modules.h>

extern "C" HINSTANCE ProbePluginModule()
{
    return CORVANE_THIS_MODULE();
}
