// Module handles: a program or a loaded plug-in is identified by the base address at which the
// dynamic loader mapped it. Resources, module file names and plug-in look-ups all key on this.
#pragma once

#include <platform/types.h>

#include <string>

// The module that contains the given code or data address (a plug-in passes the address of
// one of its own symbols); null when the address belongs to no loaded module.
HINSTANCE ModuleOfAddress(const void* address);
// The program's own module (what GetModuleHandleA(nullptr) returns).
HINSTANCE MainModule();
// Full path of a module's file; the program's path for null. Empty when unknown.
std::string ModulePath(HINSTANCE module);

// The calling module's handle. The anchor has internal linkage, so every translation unit has
// its own copy inside the module it is linked into: a plug-in's code gets the plug-in.
namespace {
[[maybe_unused]] const char corvaneModuleAnchor = 0;
}
#define CORVANE_THIS_MODULE() ModuleOfAddress(&corvaneModuleAnchor)
