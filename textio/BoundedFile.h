#pragma once
// Reading a whole user file with bounded memory and time: only a regular file is read (a FIFO, a
// device or a folder is refused before it is opened, and opened without blocking in case it was
// swapped meanwhile), and only up to a byte limit that the caller chooses above the largest valid
// file of its format, checked before anything is allocated and again while reading (a file that
// grows). Any thread.
#include <cstddef>
#include <string>

enum class BoundedReadStatus {
    Ok,
    CannotOpen, // Error tells why (ENOENT, EACCES, ...)
    NotRegular, // a folder, FIFO, device or socket
    TooLarge,   // more than the limit
    ReadError,  // Error tells why (EIO, ...)
};

struct BoundedReadResult {
    BoundedReadStatus Status = BoundedReadStatus::CannotOpen;
    int Error = 0;     // errno-style code for CannotOpen and ReadError
    std::string Bytes; // the whole file when Ok
};

BoundedReadResult ReadBoundedFile(const std::string& path, size_t maxBytes);
