// The states of the image loader's download workflow. The numbers travel in the state-change
// message between the workers and the dialog, and the command-line tool follows the same
// sequence, so they are fixed; 3 is unused.
#pragma once

enum DownloadState : int {
    DS_START = 0, // dialog constructed
    DS_IDLE = 1, // no image ready for download
    DS_HWCHECK = 2, // hardware compatibility check running
    DS_READING = 4, // image file being read
    DS_READ = 5, // image file read
    DS_COMPRESSING = 6, // raw image being compressed
    DS_COMPRESSED = 7, // compression finished
    DS_READY = 8, // image ready for download
    DS_CARD_RUNNING = 9, // memory-card upload running
    DS_CARD_DONE = 10, // memory-card upload finished
    DS_CONNECTING = 11, // serial port open, waiting for the boot loader
    DS_DOWNLOADING = 12, // boot loader answered; header, data and flash step running
    DS_DOWNLOAD_DONE = 13 // serial download finished
};
