// What corvane-flash's exit status tells a script or a production line.
#pragma once

enum ExitCode : int {
    kExitDone = 0, // the work was done
    kExitFailed = 1, // the work failed (port, device, file or server)
    kExitUsage = 2, // the command line was wrong; nothing was done
    kExitRefused = 3, // a check refused the file before anything went on the line
    kExitInterrupted = 130, // Ctrl-C or SIGTERM ended the work at its current step
};
