/*
 * The constructor installs a sink that appends each notification under the lock and wakes any
 * waiter. Deliver takes the whole backlog at once and calls the check outside the lock, so new
 * notifications can still be queued while the check handles earlier ones.
 */
#include "CheckNotificationQueue.h"

#include <chrono>

CheckNotificationQueue::CheckNotificationQueue()
{
    m_previous = gateway::SetNotifySink([this](HWND window, UINT message, WPARAM kind, LPARAM value) {
        {
            std::lock_guard lock(m_lock);
            m_items.push_back({ window, message, kind, value });
        }
        m_arrived.notify_all();
    });
}

CheckNotificationQueue::~CheckNotificationQueue()
{
    gateway::SetNotifySink(std::move(m_previous));
}

int CheckNotificationQueue::Deliver(CHardwareCheck& check, HWND window, DWORD realMs)
{
    std::deque<Item> items;
    {
        std::unique_lock lock(m_lock);
        // Returns on the first arrival or after realMs with nothing. Either way the entire queue
        // is taken, so items for another window or message are discarded rather than kept.
        m_arrived.wait_for(lock, std::chrono::milliseconds(realMs), [this] { return !m_items.empty(); });
        items.swap(m_items);
    }
    int delivered = 0;
    for (const Item& item : items) {
        if (item.window == window && item.message == WM_GATEWAY_NOTIFY) {
            check.OnGatewayNotify(item.kind, item.value);
            ++delivered;
        }
    }
    return delivered;
}
