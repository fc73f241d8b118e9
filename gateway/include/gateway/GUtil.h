// The gateway's device entries and device table as callers keep them, and a file read as a
// data device. Copies are deep; Duplicate hands out a heap copy that the caller deletes.
#pragma once

#include <gateway/wire.h>
#include <platform/types.h>

#include <cstdio>
#include <string>
#include <vector>

// Flag of a device entry: the gateway already holds an active connection to this device.
inline constexpr DWORD DEVICE_FLAG_CONNECTED = 4;

// One parameter of a device entry: an id, a type and its value as text.
class DeviceParameter {
public:
    DeviceParameter(DWORD id, DWORD type, std::string value);
    DWORD GetId() const { return m_dwId; }
    DWORD GetType() const { return m_dwType; }
    // The value text (for example a port name such as "COM1").
    const char* GetParameter() const { return m_strValue.c_str(); }

private:
    DWORD m_dwId;
    DWORD m_dwType;
    std::string m_strValue;
};

class DeviceDescription {
public:
    // Callers build an empty description from three null texts: name, type and address.
    DeviceDescription(const char* name = nullptr, const char* type = nullptr, const char* address = nullptr);
    explicit DeviceDescription(const gateway::wire::DeviceRecord& record);

    void Clear();
    DeviceDescription* Duplicate() const;
    DeviceDescription& operator=(const DeviceDescription& other) = default;
    DeviceDescription(const DeviceDescription& other) = default;

    bool IsEmpty() const { return m_strName.empty(); }
    const char* GetName() const { return m_strName.c_str(); }
    const char* GetType() const { return m_strType.c_str(); }
    const char* GetAddress() const { return m_strAddress.c_str(); }
    DWORD GetFlags() const { return m_dwFlags; }
    // The parameter with this id and type, or null. The pointer lives as long as the description.
    const DeviceParameter* GetParameterById(DWORD id, DWORD type) const;
    const std::vector<DeviceParameter>& Parameters() const { return m_parameters; }

private:
    std::string m_strName;
    std::string m_strType;
    std::string m_strAddress;
    DWORD m_dwFlags = 0;
    std::vector<DeviceParameter> m_parameters;
};

class DeviceTable {
public:
    DeviceTable() = default;
    explicit DeviceTable(const std::vector<gateway::wire::DeviceRecord>& records);

    void Clear();
    DeviceTable* Duplicate() const;
    DeviceTable& operator=(const DeviceTable& other) = default;
    DeviceTable(const DeviceTable& other) = default;

    int GetCount() const { return static_cast<int>(m_devices.size()); }
    // The entry at index, or null when the index is out of range.
    DeviceDescription* GetDevice(int index);
    const DeviceDescription* GetDevice(int index) const;

private:
    std::vector<DeviceDescription> m_devices;
};

// A file opened for reading block by block, as the memory-card and font downloads read it.
class GBufferedFileSerDev {
public:
    // mode 0: read. Other modes are not offered and leave the device in an error status.
    GBufferedFileSerDev(const char* path, int mode);
    ~GBufferedFileSerDev();
    GBufferedFileSerDev(const GBufferedFileSerDev&) = delete;
    GBufferedFileSerDev& operator=(const GBufferedFileSerDev&) = delete;

    // 0 when the file is open; otherwise the error number of the failed open.
    DWORD GetStatus() const { return m_dwStatus; }
    // The file's size in bytes (0 when not open; sizes beyond 32 bits read as 0xFFFFFFFF).
    DWORD GetMaxDefinedSerDev() const { return m_dwSize; }
    // Reads up to size bytes from the current position; returns the number read (0 at the end).
    DWORD GetBlock(void* buffer, DWORD size);

private:
    std::FILE* m_file = nullptr;
    DWORD m_dwStatus = 0;
    DWORD m_dwSize = 0;
};
