// Module state shared by the RQ702 page and its counter dialog: the plug-in supports one open
// page at a time, and the dialog works on the page's words and event list.
#pragma once

#include <targetpages/rq702/input_events.h>
#include <targetpages/rq702/rq702_page.h>

#include <targetpages/host_record.h>

#include <platform/ui/types.h>

struct Rq702PageState {
    const Rq702Variant* variant = nullptr;
    const TargetPageHostData* host = nullptr;
    HWND page = nullptr;
    HINSTANCE module = nullptr;
    EventTable events{ Rq702EventCapacity };
    // Whether the values on the page come from the project (not an XML fallback or old project).
    bool editable = false;
    std::array<WORD, InputEventSlotCount> inputEvents{};
    WORD inputConfig = 0;
    WORD counterWord1 = 0;
    WORD counterWord2 = 0;
    HBITMAP controllerPicture = nullptr;
    HBITMAP risingEdge = nullptr;
    HBITMAP fallingEdge = nullptr;
    HICON interruptIcon = nullptr;
};
Rq702PageState& Rq702State();

// Opens the counter dialog over the page; on Apply the page takes its word and setpoints.
INT_PTR OpenCounterDialog(HWND page);
INT_PTR CounterDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
