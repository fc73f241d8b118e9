// Texts for port errors that tell the user what to do, beyond the system's own text.
#include <platform/base.h>
#include <platform/serial.h>

#include <cctype>
#include <unistd.h>

// Adds a hint to the system text for a missing device or a refused open; other errors get the
// system text alone.
std::string SerialErrorHint(DWORD error, const std::string& portName)
{
    std::string text = ErrorText(error);
    const std::string device = SerialDevicePath(portName);
    const bool isNamedPort = !portName.empty() && portName[0] != '/';
    // A port name also shows its device, as COM3 (/dev/ttyS2) under the default mapping; a device
    // path is shown once.
    const std::string which = isNamedPort && !device.empty() ? portName + " (" + device + ")" : portName;

    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        if (device.empty())
            return text + "\n\"" + portName + "\" is not a port name: use COM1 to COM4 or a device path.";
        text += "\nThe device " + device + " does not exist.";
        if (isNamedPort) {
            // Without a backslash, rfind gives npos and npos + 1 wraps to 0, so the whole name is
            // kept; uppercasing turns com3 into COM3 to match the variable name.
            std::string key = portName.substr(portName.rfind('\\') + 1);
            for (char& c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            text += " Choose its device with a line such as " + key + "=/dev/ttyUSB0 in " + SerialPortsFile()
                + " or with the environment variable CORVANE_" + key + ".";
        }
        return text;
    }
    if (error == ERROR_ACCESS_DENIED && !device.empty()) {
        // access checks the user's own rights, so with both granted the refusal is taken to come
        // from another holder of the port.
        if (::access(device.c_str(), R_OK | W_OK) == 0)
            return text + "\n" + which + " is in use by another program.";
        return text + "\nYou have no permission to use " + which
            + ". Add your user to the dialout group (sudo usermod -aG dialout $USER), then log in again.";
    }
    return text;
}
