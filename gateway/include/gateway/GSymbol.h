// Channels to a controller behind the gateway and the controller operations without bytes of
// their own (login, logout, stop, start, reset origin). Each operation is asynchronous: its
// completion is posted as kind 2 and its result read afterwards with the ...Result call.
#pragma once

#include <gateway/GClient.h>

// Opens a channel to device over the process-wide gateway connection; notifications go to
// window as message. Returns the channel number, or -1.
LONG GSymOpenChannelEx(
    const DeviceDescription* device, DWORD reserved, HWND window, UINT message, DWORD option);
// The same over a handle connection.
LONG GSymGOpenChannelEx(
    LONG handle, const DeviceDescription* device, DWORD reserved, HWND window, UINT message, DWORD option);
// Closes the channel; no notification of it is delivered after this returns.
void GSymCloseChannel(LONG channel);

// Non-zero when the request was sent; 0: nothing was sent.
BOOL GSymLogin(LONG channel);
BOOL GSymLogout(LONG channel);
BOOL GSymStop(LONG channel);
BOOL GSymStart(LONG channel);
BOOL GSymResetOrigin(LONG channel);

// The result of the last completed operation of that kind; 0 when none completed.
// Login and logout: non-zero = success.
DWORD GSymLoginResult(LONG channel);
DWORD GSymLogoutResult(LONG channel);
DWORD GSymStopResult(LONG channel);
DWORD GSymStartResult(LONG channel);
DWORD GSymResetOriginResult(LONG channel);
