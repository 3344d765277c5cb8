#pragma once
// Internal to AtomicFile: what each platform provides (AtomicFilePosix.cpp, AtomicFileWin32.cpp)
// and what the common part gives them. Same thread rules as AtomicFile.h.
#include "textio/AtomicFile.h"

#include <cstddef>
#include <string>

namespace atomicFile {

inline constexpr const char* kTempPrefix = ".dvg-";
inline constexpr const char* kTempSuffix = ".tmp";
inline constexpr size_t kTempRandomChars = 10;
// Names of a folder a save looks at for leftovers of killed saves: a folder holding hundreds of
// thousands of files (planted leftovers in a shared folder, a slow card) must not make a save or
// a checkpoint slow. Each save goes on where the last one in that folder stopped.
inline constexpr size_t kLeftoverNamesPerSave = 256;

// Puts data into the file at target through a temporary file beside it (platform part).
FileWriteResult ReplaceContent(const std::string& target, const std::string& data, bool privateNew);
// Fills buf with unpredictable bytes from the system (platform part); false when it cannot.
bool SystemRandom(void* buf, size_t size);
// The real write call of the platform (platform part).
long RealWrite(int fd, const void* data, unsigned long size);

// A fresh temporary file name (common part).
std::string RandomTempName();
// Writes all of data to fd through the installed write call; false with errno set (common part).
bool WriteAll(int fd, const std::string& data);

} // namespace atomicFile
