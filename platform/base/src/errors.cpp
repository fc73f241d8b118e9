// Last-error numbers per thread and their texts.
#include <platform/base.h>

#include <cerrno>
#include <cstring>

namespace {
// Each thread keeps its own last error, so a failure recorded by one thread is never seen by
// GetLastError on another; a new thread starts at ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

// Maps an errno value onto the error numbers callers compare against; several errno values share
// one number, so for those the original errno cannot be recovered.
DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    case EIO:
        return ERROR_GEN_FAILURE;
    default:
        // Unmapped values keep errno in the low bits under the 0x20000000 tag, e.g. errno 40
        // becomes 0x20000028, which ErrorText recognises and turns back into errno 40.
        return 0x20000000u | static_cast<DWORD>(err); // our own range: errno kept visible
    }
}

std::string ErrorText(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory resources are available to process this command.";
    case ERROR_GEN_FAILURE:
        return "A device attached to the system is not functioning.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_OPERATION_ABORTED:
        return "The I/O operation has been aborted because of either a thread exit or an application "
               "request.";
    case ERROR_TIMEOUT:
        return "This operation returned because the timeout period expired.";
    default:
        break;
    }
    // The top four bits pick out the tagged range that ErrorFromErrno produces, and the low bits
    // go back to strerror, so that text comes from the C library; any other number gets a generic
    // text with its decimal value.
    if ((error & 0xF0000000u) == 0x20000000u)
        return std::strerror(static_cast<int>(error & 0x0FFFFFFFu));
    return "Unknown error " + std::to_string(error) + ".";
}
