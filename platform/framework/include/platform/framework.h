// The programs' class layer on one include: application object, windows and dialogs with
// virtual handlers, data exchange, control wrappers, worker threads and the file-open dialog.
#pragma once

#include <platform/framework/app.h>
#include <platform/framework/controls.h>
#include <platform/framework/dialog.h>
#include <platform/framework/file_dialog.h>
#include <platform/framework/thread.h>
#include <platform/framework/wnd.h>
