// Why loading an OS file or writing its memory-card form failed. The dialog and the
// command-line tool turn a code into their own message.
#pragma once

enum class OsFileFailure {
    None,
    CannotOpen, // missing, unreadable or not a regular file
    Empty, // length 0
    NoMemory, // the buffer for the file could not be allocated
    TooLarge, // a length that does not fit the 32 bits the file formats carry
    NotLoaded, // a memory-card file asked for before a file was loaded
    CannotCreate, // the memory-card file (or its temporary) cannot be created or renamed
    WriteFailed, // writing the memory-card file failed part-way (disk full, I/O error)
};

// String-table id of the status text for a load failure (108, 109, 110), 0 for the others:
// the memory-card failures get a message box that the dialog composes.
unsigned OsFileFailureMessage(OsFileFailure failure);
