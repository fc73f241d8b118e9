// The gateway calls over the process-wide connection, handle connections and open channels.
#include "channel.h"
#include "session.h"

#include <gateway/GSymbol.h>
#include <platform/base.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace gateway {

namespace {

// One process-wide instance, guarded by lock. main serves the GClientConnectGateway calls, handles
// holds the numbered sessions, and channels holds the open channels. Channels are shared so that a
// call can keep using one after releasing the lock, even if GSymCloseChannel removes it meanwhile.
struct Registry {
    std::mutex lock;
    Session main;
    std::map<LONG, std::unique_ptr<Session>> handles;
    // Handle numbers start at 1 and only count up.
    LONG nextHandle = 1;
    // The handle connection GClientGConnectGatewayPassword works on: the one opened last.
    LONG currentHandle = GATEWAY_NO_CHANNEL;
    std::map<LONG, std::shared_ptr<Channel>> channels;
    LONG nextChannel = 1;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Each thread has its own copy, so LastErrorText reports the last failure of the calling thread.
thread_local std::string lastError;

// Tracing depends only on the variable existing, as in Trace.
void Fail(const std::string& text)
{
    lastError = text;
    if (std::getenv("CORVANE_GATEWAY_TRACE"))
        std::fprintf(stderr, "GATEWAY %s\n", text.c_str());
}

// The returned reference keeps the channel alive for the rest of the call, even if it is closed
// meanwhile.
std::shared_ptr<Channel> FindChannel(LONG channel)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const auto it = r.channels.find(channel);
    if (it == r.channels.end())
        return nullptr;
    return it->second;
}

// Opens the channel outside the registry lock: opening waits for the service.
LONG OpenChannel(
    const net::Address& address, const DeviceDescription* device, HWND window, UINT message, DWORD option)
{
    if (device == nullptr) {
        Fail("no device given for the channel");
        return GATEWAY_NO_CHANNEL;
    }
    // Each channel connects on its own, so the session whose address was copied is not used here.
    std::string error;
    std::unique_ptr<Channel> channel
        = Channel::Open(address, device->GetName(), option, window, message, error);
    if (!channel) {
        Fail(error);
        return GATEWAY_NO_CHANNEL;
    }
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const LONG number = r.nextChannel;
    // Numbers wrap from 0x7FFFFFFF back to 1, so they stay positive.
    r.nextChannel = r.nextChannel == 0x7FFFFFFF ? 1 : r.nextChannel + 1;
    r.channels[number] = std::shared_ptr<Channel>(std::move(channel));
    lastError.clear();
    return number;
}

BOOL SymbolOp(LONG channel, wire::SymbolOp op)
{
    const auto c = FindChannel(channel);
    if (!c) {
        Fail("no such channel");
        return FALSE;
    }
    // A refusal from SendSymbol leaves lastError as it was.
    return c->SendSymbol(op) ? TRUE : FALSE;
}

DWORD SymbolResult(LONG channel, wire::SymbolOp op)
{
    const auto c = FindChannel(channel);
    // Both an unknown channel and a missing result give 0.
    return c ? c->SymbolResult(op) : 0;
}

} // namespace

std::string LastErrorText()
{
    return lastError;
}

} // namespace gateway

using namespace gateway;

BOOL GClientConnectGatewayEx(const GatewayParameters* params)
{
    // This is the password call with no window and password 0.
    return GClientConnectGatewayPassword(nullptr, 0, params);
}

BOOL GClientConnectGatewayPassword(HWND, DWORD password, const GatewayParameters* params)
{
    if (params == nullptr) {
        Fail("no gateway parameters");
        return FALSE;
    }
    Registry& r = TheRegistry();
    // The registry lock is held across the connect, so every other call that needs the registry
    // waits for it.
    std::lock_guard guard(r.lock);
    std::string error;
    if (!r.main.Connect(AddressOf(*params), password, error)) {
        Fail(error);
        return FALSE;
    }
    lastError.clear();
    return TRUE;
}

BOOL GClientGetInstanceTable(DeviceTable* table)
{
    if (table == nullptr)
        return FALSE;
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    std::string error;
    if (!r.main.ReadDeviceTable(*table, error)) {
        Fail(error);
        return FALSE;
    }
    lastError.clear();
    return TRUE;
}

void GClientDisconnectGateway()
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.main.Disconnect();
}

BOOL GClientGetGatewayData()
{
    // No work is done; it always reports success.
    return TRUE;
}

LONG GClientGConnectGatewayEx(const GatewayParameters* params)
{
    if (params == nullptr)
        return GATEWAY_NO_CHANNEL;
    // The session connects before the lock is taken, so a slow connect does not hold up other
    // calls.
    auto session = std::make_unique<Session>();
    std::string error;
    if (!session->Connect(AddressOf(*params), 0, error)) {
        Fail(error);
        return GATEWAY_NO_CHANNEL;
    }
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const LONG handle = r.nextHandle++;
    r.handles[handle] = std::move(session);
    // The newest handle becomes the one that GClientGConnectGatewayPassword reconnects.
    r.currentHandle = handle;
    lastError.clear();
    return handle;
}

BOOL GClientGConnectGatewayPassword(HWND, DWORD password, const GatewayParameters* params)
{
    if (params == nullptr)
        return FALSE;
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // The caller keeps only the handle of GClientGConnectGatewayEx: that connection is moved to
    // the gateway the parameters name now (the user's choice in the parameter dialog), so that
    // the channel opened on the handle reaches it and disconnecting the handle closes it.
    const auto it = r.handles.find(r.currentHandle);
    if (it == r.handles.end()) {
        Fail("no gateway connection handle is open");
        return FALSE;
    }
    std::string error;
    if (!it->second->Connect(AddressOf(*params), password, error)) {
        Fail(error);
        return FALSE;
    }
    lastError.clear();
    return TRUE;
}

void GClientGDisconnectGateway(LONG handle)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // An unknown handle is ignored. Channels opened on this handle stay open, because each has its
    // own connection.
    r.handles.erase(handle);
    if (r.currentHandle == handle)
        r.currentHandle = GATEWAY_NO_CHANNEL;
}

void GClientSetDWord(LONG channel, DWORD id, DWORD value)
{
    const auto c = FindChannel(channel);
    if (!c)
        return;
    // Other ids are ignored.
    if (id == GATEWAY_DWORD_PROGRESS)
        c->SetProgress(value != 0);
    else if (id == GATEWAY_DWORD_REPLY_TIMEOUT)
        c->SetReplyTimeout(value);
}

BOOL GClientWrite(LONG channel, const void* bytes, DWORD length)
{
    const auto c = FindChannel(channel);
    if (!c) {
        Fail("no such channel");
        return FALSE;
    }
    return c->SendRequest(static_cast<const std::uint8_t*>(bytes), length) ? TRUE : FALSE;
}

DWORD GClientRead(LONG channel, void* buffer, DWORD length)
{
    const auto c = FindChannel(channel);
    // This gives 0 for an unknown channel, a null buffer or no reply yet.
    return c ? c->ReadReply(buffer, length) : 0;
}

LONG GSymOpenChannelEx(const DeviceDescription* device, DWORD, HWND window, UINT message, DWORD option)
{
    // The address is copied under the lock, and the channel is opened after the lock is released.
    net::Address address;
    {
        Registry& r = TheRegistry();
        std::lock_guard guard(r.lock);
        if (!r.main.IsConnected()) {
            Fail("not connected to the gateway service");
            return GATEWAY_NO_CHANNEL;
        }
        address = r.main.Address();
    }
    return OpenChannel(address, device, window, message, option);
}

LONG GSymGOpenChannelEx(
    LONG handle, const DeviceDescription* device, DWORD, HWND window, UINT message, DWORD option)
{
    net::Address address;
    {
        Registry& r = TheRegistry();
        std::lock_guard guard(r.lock);
        const auto it = r.handles.find(handle);
        if (it == r.handles.end() || !it->second->IsConnected()) {
            Fail("no gateway connection with this handle");
            return GATEWAY_NO_CHANNEL;
        }
        address = it->second->Address();
    }
    return OpenChannel(address, device, window, message, option);
}

// The channel leaves the registry first, so no new call can find it. Close runs outside the lock
// because it may join the reader.
void GSymCloseChannel(LONG channel)
{
    std::shared_ptr<Channel> c;
    {
        Registry& r = TheRegistry();
        std::lock_guard guard(r.lock);
        const auto it = r.channels.find(channel);
        if (it == r.channels.end())
            return;
        c = std::move(it->second);
        r.channels.erase(it);
    }
    // Close fails only when called from this channel's own reader, for example from its
    // notification sink. The last reference then goes to the reader, and the channel is destroyed
    // when the reader ends.
    if (!c->Close())
        c->KeepUntilReaderEnds(c);
}

BOOL GSymLogin(LONG channel)
{
    return SymbolOp(channel, wire::SymbolOp::Login);
}
BOOL GSymLogout(LONG channel)
{
    return SymbolOp(channel, wire::SymbolOp::Logout);
}
BOOL GSymStop(LONG channel)
{
    return SymbolOp(channel, wire::SymbolOp::Stop);
}
BOOL GSymStart(LONG channel)
{
    return SymbolOp(channel, wire::SymbolOp::Start);
}
BOOL GSymResetOrigin(LONG channel)
{
    return SymbolOp(channel, wire::SymbolOp::ResetOrigin);
}

DWORD GSymLoginResult(LONG channel)
{
    return SymbolResult(channel, wire::SymbolOp::Login);
}
DWORD GSymLogoutResult(LONG channel)
{
    return SymbolResult(channel, wire::SymbolOp::Logout);
}
DWORD GSymStopResult(LONG channel)
{
    return SymbolResult(channel, wire::SymbolOp::Stop);
}
DWORD GSymStartResult(LONG channel)
{
    return SymbolResult(channel, wire::SymbolOp::Start);
}
DWORD GSymResetOriginResult(LONG channel)
{
    return SymbolResult(channel, wire::SymbolOp::ResetOrigin);
}
