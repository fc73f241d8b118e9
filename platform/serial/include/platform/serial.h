// Serial ports opened by name, with the time-out, line and queue semantics of the Windows
// communications calls that the download programs rely on. termios details stay in src/.
// Not for ordinary files.
#pragma once

#include <platform/handles.h>
#include <platform/types.h>

#include <string>
#include <vector>

// Access, sharing and creation values for CreateFileA (only what opening a port needs).
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;

// Opens a serial device. "COM1" to "COM4" (any case) map to devices through the per-user
// setting (default /dev/ttyS0 to /dev/ttyS3); a name that starts with "/" is a device path.
// Fails with INVALID_HANDLE_VALUE and GetLastError 2 (missing), 5 (access denied), ...
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD creation,
    DWORD flagsAndAttributes, HANDLE templateFile);

// The device path that a port name opens ("COM3" -> "/dev/ttyS2" unless configured otherwise).
// Empty for a name that is neither a port name nor a device path.
std::string SerialDevicePath(const std::string& portName);
// The per-user file of "COMn=/dev/..." lines ($XDG_CONFIG_HOME/corvane/ports). The environment
// variables CORVANE_COM1 ... override it.
std::string SerialPortsFile();
// The port names ("COM7") that lines of the ports file map, in file order.
std::vector<std::string> SerialPortsFileNames();
// The system's text for an error from opening a port, followed by what the user can do about
// it: for access denied, how to get access to the device; for a missing device, where ports are
// set.
std::string SerialErrorHint(DWORD error, const std::string& portName);

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE TWOSTOPBITS = 2;
inline constexpr DWORD DTR_CONTROL_DISABLE = 0;
inline constexpr DWORD DTR_CONTROL_ENABLE = 1;
inline constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
inline constexpr DWORD RTS_CONTROL_DISABLE = 0;
inline constexpr DWORD RTS_CONTROL_ENABLE = 1;
inline constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
inline constexpr DWORD RTS_CONTROL_TOGGLE = 3;
inline constexpr DWORD CBR_9600 = 9600;
inline constexpr DWORD CBR_19200 = 19200;
inline constexpr DWORD CBR_38400 = 38400;
inline constexpr DWORD CBR_57600 = 57600;
inline constexpr DWORD CBR_115200 = 115200;

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};

struct COMSTAT {
    DWORD fCtsHold : 1;
    DWORD fDsrHold : 1;
    DWORD fRlsdHold : 1;
    DWORD fXoffHold : 1;
    DWORD fXoffSent : 1;
    DWORD fEof : 1;
    DWORD fTxim : 1;
    DWORD fReserved : 25;
    DWORD cbInQue; // bytes received and not yet read
    DWORD cbOutQue; // bytes written and not yet sent
};

// Error bits reported by ClearCommError.
inline constexpr DWORD CE_RXOVER = 0x0001;
inline constexpr DWORD CE_OVERRUN = 0x0002;
inline constexpr DWORD CE_RXPARITY = 0x0004;
inline constexpr DWORD CE_FRAME = 0x0008;
inline constexpr DWORD CE_BREAK = 0x0010;

inline constexpr DWORD PURGE_TXABORT = 0x0001;
inline constexpr DWORD PURGE_RXABORT = 0x0002;
inline constexpr DWORD PURGE_TXCLEAR = 0x0004;
inline constexpr DWORD PURGE_RXCLEAR = 0x0008;

inline constexpr DWORD EV_RXCHAR = 0x0001;
inline constexpr DWORD EV_RXFLAG = 0x0002;
inline constexpr DWORD EV_TXEMPTY = 0x0004;
inline constexpr DWORD EV_CTS = 0x0008;
inline constexpr DWORD EV_DSR = 0x0010;
inline constexpr DWORD EV_RLSD = 0x0020;
inline constexpr DWORD EV_BREAK = 0x0040;
inline constexpr DWORD EV_ERR = 0x0080;
inline constexpr DWORD EV_RING = 0x0100;

inline constexpr DWORD SETDTR = 5;
inline constexpr DWORD CLRDTR = 6;
inline constexpr DWORD SETRTS = 3;
inline constexpr DWORD CLRRTS = 4;

BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);
BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts);
BOOL GetCommState(HANDLE port, DCB* dcb);
BOOL SetCommState(HANDLE port, const DCB* dcb);
BOOL SetCommMask(HANDLE port, DWORD mask);
BOOL GetCommMask(HANDLE port, DWORD* mask);
BOOL EscapeCommFunction(HANDLE port, DWORD function);
BOOL PurgeComm(HANDLE port, DWORD flags);
BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status);
// Reads with the port's time-outs (see COMMTIMEOUTS); bytesRead gets the count read.
BOOL ReadFile(HANDLE port, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
// Writes all bytes (blocking until the driver has taken them, bounded by the write time-outs).
BOOL WriteFile(HANDLE port, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped);
BOOL FlushFileBuffers(HANDLE port);

// Our addition for read loops that would otherwise sleep between polls: returns TRUE as soon as
// received bytes are waiting, FALSE after platformMs of platform time without any.
BOOL WaitCommInput(HANDLE port, DWORD platformMs);
