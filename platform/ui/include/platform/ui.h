// The window layer on one include: windows, messages, dialogs, controls, resources, painting,
// the message loop and the modal seam.
#pragma once

#include <platform/ui/controls.h>
#include <platform/ui/dialog.h>
#include <platform/ui/loop.h>
#include <platform/ui/messages.h>
#include <platform/ui/modal.h>
#include <platform/ui/paint.h>
#include <platform/ui/propsheet.h>
#include <platform/ui/resources.h>
#include <platform/ui/shell.h>
#include <platform/ui/styles.h>
#include <platform/ui/types.h>
#include <platform/ui/window.h>
