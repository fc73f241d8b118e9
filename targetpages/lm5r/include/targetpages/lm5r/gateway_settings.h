// The CoDeSys gateway server's settings for TCP/IP to the LM5R-342: two values under the
// machine's registry and the running "Gateway.exe" process that must be ended before they are
// changed. The gateway server itself is an outside program; only its key, its two values and its
// process name are known here. No windows: the "Communication" page shows the outcome.
#pragma once

#include <platform/types.h>

inline constexpr const char* GatewaySettingsKey = "Software\\3S-Smart Software Solutions GmbH\\Gateway "
                                                  "Server\\Drivers\\Standard\\Settings\\Tcp/Ip (Level 2 "
                                                  "Route)";
inline constexpr const char* GatewayBufferSizeValue = "Buffersize";
inline constexpr const char* GatewayBlockSizeValue = "Blocksize";
// What both values must hold for the LM5R-342's TCP/IP frames.
inline constexpr DWORD RequiredGatewaySize = 4096;
inline constexpr const char* GatewayProcessName = "Gateway.exe";

// A value of the key as a 32-bit number; 0 when the key or the value is missing or the value is
// not a 4-byte REG_DWORD.
DWORD ReadGatewayValue(const char* valueName);
// Whether the gateway server as set up now can talk TCP/IP to the LM5R-342.
bool GatewayAllowsTcpIp(DWORD bufferSize, DWORD blockSize);
bool GatewayAllowsTcpIpNow();

// Ends the first running process named "Gateway.exe" (any case) with exit code 0xFFFFFFFF. True
// when one was ended; a missing process or one that cannot be opened is skipped.
bool EndGatewayServer();

// Sets both values to `size`. False when the key cannot be created or opened for writing, or
// when either value is refused.
bool WriteGatewayValues(DWORD size);

// The "Adjust settings" step: ends the gateway server and writes 4096 into both values. The key
// is opened for writing first, so that a machine whose settings cannot be changed keeps its
// gateway server running. True only when both values were written.
bool AdjustGatewaySettings();
