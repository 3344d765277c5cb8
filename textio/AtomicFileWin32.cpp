// The Windows part of the atomic replace. rand_s draws from the system's random source.
#define _CRT_RAND_S
#include "textio/AtomicFilePlatform.h"
#include "textio/Utf8Path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace atomicFile {
namespace {

constexpr int kNameAttempts = 100;

// A name that is not valid UTF-8 becomes the empty name, which no call opens or renames to: the
// write fails instead of reaching a file whose name lost its broken letters.
std::wstring Wide(const std::string& utf8) {
    return WideFromUtf8(utf8).value_or(std::wstring());
}

std::string Narrow(const wchar_t* wide) {
    return Utf8FromWide(wide).value_or(std::string());
}

// The errno value that tells the user the same as a Win32 error code.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}

// The folder part including its separator ("" for a bare name).
std::string FolderPrefix(const std::string& path) {
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool TargetIsReadOnly(const std::string& target) {
    const DWORD attributes = GetFileAttributesW(Wide(target).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A temporary file that another process holds open cannot be deleted (the C runtime opens files
// without FILE_SHARE_DELETE): what can be deleted is a leftover of a killed save.
void RemoveLeftovers(const std::string& folder) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = Wide(folder + kTempPrefix + "*" + kTempSuffix);
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // Bounded per save: the pattern lists only candidates, and those deleted leave the listing,
    // so the next save's look reaches the ones after them.
    size_t looked = 0;
    do {
        const std::string name = Narrow(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsAtomicTempName(name)) {
            DeleteFileW(Wide(folder + name).c_str());
        }
    } while (++looked < kLeftoverNamesPerSave && FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

long RealWrite(int fd, const void* data, unsigned long size) {
    return _write(fd, data, static_cast<unsigned>(size));
}

bool SystemRandom(void* buf, size_t size) {
    auto* p = static_cast<unsigned char*>(buf);
    for (size_t i = 0; i < size; i += sizeof(unsigned)) {
        unsigned value = 0;
        if (rand_s(&value) != 0) {
            return false;
        }
        for (size_t k = 0; k < sizeof value && i + k < size; ++k) {
            p[i + k] = static_cast<unsigned char>(value >> (8 * k));
        }
    }
    return true;
}

FileWriteResult ReplaceContent(const std::string& target, const std::string& data, bool /*privateNew*/) {
    const DWORD attributes = GetFileAttributesW(Wide(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileWriteFailure(EISDIR);
    }
    if (TargetIsReadOnly(target)) {
        return FileWriteRefusal(EACCES, MessageText("files", kReadOnlyTargetText));
    }
    const std::string folder = FolderPrefix(target);
    RemoveLeftovers(folder);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temp = folder + RandomTempName();
        fd = _wopen(Wide(temp).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) {
            return FileWriteFailure(errno);
        }
    }
    if (fd < 0) {
        return FileWriteFailure(EEXIST);
    }
    const bool written = WriteAll(fd, data);
    int error = written ? 0 : errno;
    const bool synced = _commit(fd) == 0;
    if (written && !synced) {
        error = errno;
    }
    if (_close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && MoveFileExW(Wide(temp).c_str(), Wide(target).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = ErrnoOf(GetLastError());
    }
    if (error != 0) {
        _wunlink(Wide(temp).c_str());
        return FileWriteFailure(error);
    }
    return FileWriteOk();
}

} // namespace atomicFile
