#include "window_map.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace framework {
namespace {

struct WindowMap {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> bound;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

WindowMap& Map()
{
    static WindowMap map;
    return map;
}

// Temporaries of destroyed windows are dropped once the map grows, never while a caller may
// still hold one for a live window.
constexpr std::size_t kTemporaryPruneSize = 64;

// Moves the temporaries of destroyed windows out of the map. The caller frees them after it has
// let go of the map's lock: a CWnd's destructor looks itself up in the map.
void PruneTemporaries(WindowMap& map, std::vector<std::unique_ptr<CWnd>>& dropped)
{
    for (auto it = map.temporary.begin(); it != map.temporary.end();) {
        if (!::IsWindow(it->first)) {
            dropped.push_back(std::move(it->second));
            it = map.temporary.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void BindWindow(HWND hwnd, CWnd* object)
{
    WindowMap& map = Map();
    std::lock_guard guard(map.lock);
    map.bound[hwnd] = object;
}

void UnbindWindow(HWND hwnd, const CWnd* object)
{
    WindowMap& map = Map();
    std::lock_guard guard(map.lock);
    auto it = map.bound.find(hwnd);
    if (it != map.bound.end() && it->second == object)
        map.bound.erase(it);
}

CWnd* BoundWindow(HWND hwnd)
{
    WindowMap& map = Map();
    std::lock_guard guard(map.lock);
    auto it = map.bound.find(hwnd);
    return it == map.bound.end() ? nullptr : it->second;
}

CWnd* WindowObject(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    WindowMap& map = Map();
    std::vector<std::unique_ptr<CWnd>> dropped; // declared first, so freed after the lock is let go
    std::unique_lock guard(map.lock);
    if (auto it = map.bound.find(hwnd); it != map.bound.end())
        return it->second;
    if (auto it = map.temporary.find(hwnd); it != map.temporary.end())
        return it->second.get();
    // Only the user-interface thread prunes: there IsWindow answers without waiting for anyone.
    if (map.temporary.size() >= kTemporaryPruneSize && IsUiThread())
        PruneTemporaries(map, dropped);
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = hwnd;
    CWnd* result = object.get();
    map.temporary.emplace(hwnd, std::move(object));
    return result;
}

} // namespace framework
