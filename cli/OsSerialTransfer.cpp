/*
 * Runs one serial OS transfer for a command and turns its result into a printed reason.
 * RunSerialTransfer first checks for an earlier interrupt. It then builds a COsTransfer that
 * reports to a ConsoleTransferObserver and runs it while an InterruptWatch is active. The port is
 * closed if it is still open. On failure, FailureText builds the message from the observer's
 * messages, details and count of records sent.
 */
#include "OsSerialTransfer.h"

#include "InterruptWatch.h"
#include "OsConsoleObservers.h"
#include "OsTransfer.h"

namespace {

std::string LastOf(const std::vector<std::string>& texts)
{
    return texts.empty() ? std::string() : texts.back();
}

// The observer's record count tells a boot loader that never answered (0 records) from one that
// stopped part-way. The last detail is added in parentheses.
std::string FailureText(
    OsTransferResult result, const std::string& port, const ConsoleTransferObserver& observer)
{
    const std::string detail = LastOf(observer.Details());
    const std::string because = detail.empty() ? std::string() : " (" + detail + ")";
    switch (result) {
    case OsTransferResult::PortNotOpened:
        return "cannot open the port " + port + ": " + LastOf(observer.Messages());
    case OsTransferResult::Timeout:
        if (observer.RecordsSent() == 0)
            return "the boot loader on " + port + " did not answer; is the controller waiting for an OS?"
                + because;
        return "the boot loader on " + port + " stopped acknowledging records" + because;
    case OsTransferResult::WrongAcknowledge:
        if (observer.RecordsSent() == 0)
            return "the boot loader on " + port
                + " is not the one for this file (its identification does not match)" + because;
        return "the boot loader on " + port + " acknowledged a record wrongly" + because;
    case OsTransferResult::FlashTimeoutNotSet:
        return "the flash time-out could not be set on " + port + because;
    case OsTransferResult::FlashTimeout:
        return "the controller did not report the end of flash programming" + because;
    case OsTransferResult::FlashFailed:
        return "flash programming failed" + because;
    case OsTransferResult::NoFile:
        return "no OS file loaded";
    case OsTransferResult::Aborted:
        return "interrupted; the port is closed and the controller's OS is incomplete";
    case OsTransferResult::Succeeded:
        break;
    }
    return "the transfer failed" + because;
}

} // namespace

bool RunSerialTransfer(LoadedOsFile& file, const std::string& port, WORD language, ProgressDisplay& display)
{
    // An interrupt that came before the transfer leaves the controller untouched, so the message
    // names the port where its boot loader waits.
    if (InterruptWatch::Interrupted()) {
        display.Error(
            "interrupted before the serial transfer; the controller's boot loader waits on " + port);
        return false;
    }
    ConsoleTransferObserver observer(display);
    COsTransfer transfer(observer);
    transfer.SetLanguage(language);
    transfer.SetPortName(port);
    OsTransferResult result;
    {
        // The watch is scoped to the run, so an interrupt during it calls transfer.Abort().
        InterruptWatch watch([&transfer] { transfer.Abort(); });
        result = transfer.RunTransfer(file.image, file.info.targetType);
    }
    if (transfer.IsPortOpen())
        transfer.ClosePort(); // the flash time-out failure leaves it open for the dialog's next try
    // Only Succeeded counts; every other result prints a reason and returns false.
    if (result == OsTransferResult::Succeeded)
        return true;
    display.Error(FailureText(result, port, observer));
    return false;
}
