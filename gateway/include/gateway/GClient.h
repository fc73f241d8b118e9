// The gateway client: how to reach the gateway service, the gateway connection and its device
// table, raw requests on a channel, and the parameter dialog. Channels are opened with the
// calls of GSymbol.h. Every request is asynchronous and answered by a notification (notify.h).
#pragma once

#include <gateway/GUtil.h>
#include <gateway/notify.h>
#include <platform/types.h>

#include <functional>
#include <string>

// Port of the gateway service when nothing else is configured.
inline constexpr DWORD GATEWAY_DEFAULT_PORT = 31410;

// How to reach the gateway service. InitGP fills in the address: loopback and the default
// port, or what the environment variable CORVANE_GATEWAY gives ("host:port", "host", "port").
struct GatewayParameters {
    DWORD dwConnectionType; // callers set 4 (TCP/IP) after InitGP; kept as given
    DWORD dwAddress; // IPv4 address of the service, host byte order
    DWORD dwPort; // TCP port of the service
    DWORD dwReserved;
};

void InitGP(GatewayParameters* params);
void CopyGP(GatewayParameters* destination, const GatewayParameters* source);
void ClearGP(GatewayParameters* params);

// Channel numbers; -1 is "no channel" and also the failure result of the handle forms.
inline constexpr LONG GATEWAY_NO_CHANNEL = -1;

// Identifiers of GClientSetDWord.
inline constexpr DWORD GATEWAY_DWORD_PROGRESS = 1; // non-zero: report write progress (kind 5)
inline constexpr DWORD GATEWAY_DWORD_REPLY_TIMEOUT
    = 2; // ms to wait for a reply before the channel counts as lost
inline constexpr DWORD GATEWAY_DEFAULT_REPLY_TIMEOUT = 5000;

// ---- The process-wide gateway connection ---------------------------------------------------

// Connects to the service; non-zero on success.
BOOL GClientConnectGatewayEx(const GatewayParameters* params);
// Reads the device table of the connected service into table; non-zero on success.
BOOL GClientGetInstanceTable(DeviceTable* table);
// Connects with a password (0: none); non-zero on success.
BOOL GClientConnectGatewayPassword(HWND window, DWORD password, const GatewayParameters* params);
void GClientDisconnectGateway();

// ---- Gateway connections by handle ---------------------------------------------------------

// Non-zero: the handle forms below are available.
BOOL GClientGetGatewayData();
// A handle to a new gateway connection, or -1.
LONG GClientGConnectGatewayEx(const GatewayParameters* params);
// Connects (with password, 0: none) the handle connection opened last by GClientGConnectGatewayEx
// to the service these parameters name, leaving the one it had; non-zero on success, 0 on
// failure or when no handle connection is open.
BOOL GClientGConnectGatewayPassword(HWND window, DWORD password, const GatewayParameters* params);
void GClientGDisconnectGateway(LONG handle);

// ---- Requests on a channel -----------------------------------------------------------------

void GClientSetDWord(LONG channel, DWORD id, DWORD value);
// Sends one request of length bytes, passed to the controller unchanged. Non-zero when sent;
// 0 (nothing sent) without an open channel, while another request is outstanding, for an empty
// request or one larger than the service accepts. The reply is announced by kind 2.
BOOL GClientWrite(LONG channel, const void* bytes, DWORD length);
// Copies the last reply, at most length bytes; returns the number of bytes copied.
DWORD GClientRead(LONG channel, void* buffer, DWORD length);

// ---- The parameter dialog -------------------------------------------------------------------

struct GParameterDialogRecord {
    GatewayParameters in; // shown to the user
    GatewayParameters out; // the user's choice on OK
    DeviceTable* pTable; // the service's device table on OK
    DeviceDescription* pDevice; // the chosen device on OK
    const char* pszTitle; // the dialog's caption, for example "Please login!"
};

// Shows the dialog owned by window (through the window layer's modal seam under the name
// "GClientParameterDialog"): the gateway's address and its device table. 1 on OK, with the
// chosen address in record->out and the chosen device and table in the copies; 0 on cancel.
// The wait cursor of a caller gives way to the arrow while the dialog waits for the user.
// The window is the window part's (gateway/window_layer.h); a program that neither switched
// that on nor installed a handler gets 0, as if the user had cancelled.
int GClientParameterDialog(HWND window, GParameterDialogRecord* record);

namespace gateway {
// A program without windows (the command-line tool) answers the dialog here instead: while a
// handler is installed it is called in place of the window. Returns the previous handler.
using ParameterDialogHandler = std::function<int(HWND, GParameterDialogRecord*)>;
ParameterDialogHandler SetParameterDialogHandler(ParameterDialogHandler handler);
// What answers while no handler is installed; the window part sets its dialog window here.
void SetDefaultParameterDialog(ParameterDialogHandler dialog);
} // namespace gateway

namespace gateway {
// Why the calling thread's last failed gateway call failed, in words; empty after a success.
std::string LastErrorText();
} // namespace gateway
