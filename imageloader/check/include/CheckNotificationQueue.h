// Gateway notifications for a program without windows (the command-line tool, tests): the
// library's notification sink queues them, and the thread that plays the dialog's part hands
// them to the check, as the dialog's WM_GATEWAY_NOTIFY handler does.
#pragma once

#include "HardwareCheck.h"

#include <gateway/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>

class CheckNotificationQueue {
public:
    CheckNotificationQueue(); // installs itself as the library's sink
    ~CheckNotificationQueue(); // restores the previous sink
    CheckNotificationQueue(const CheckNotificationQueue&) = delete;
    CheckNotificationQueue& operator=(const CheckNotificationQueue&) = delete;

    // Waits up to realMs for notifications and hands every WM_GATEWAY_NOTIFY for window to the
    // check. Returns how many were handed over.
    int Deliver(CHardwareCheck& check, HWND window, DWORD realMs);

private:
    struct Item {
        HWND window;
        UINT message;
        WPARAM kind;
        LPARAM value;
    };
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<Item> m_items;
    gateway::NotifySink m_previous;
};
