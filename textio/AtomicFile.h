#pragma once
// Writing a file so that a failure never leaves a half-written target and a save cannot be
// turned against the user. Window thread (or the tool's main thread).
//
// The content goes to a temporary file in the target's folder under a short unpredictable name
// (".dvg-" + 10 random letters and digits + ".tmp", created exclusively with mode 0600), which
// is flushed to disk, given the final mode and only then renamed over the target. A short name
// means every name the file system accepts can be saved. While it is written the temporary file
// is held under an advisory lock (flock); a temporary of that pattern that nobody holds locked
// is a leftover of a killed save and is removed by a later save in that folder: each save looks
// at no more than a few hundred names of the folder (going on where the last one stopped), so a
// folder full of files never makes a save slow. On Windows a
// temporary file cannot be deleted while a process holds it open, which takes the lock's place.
//
// A symbolic link as target is written through only where the kernel itself would follow it
// (fs.protected_symlinks): a link in a sticky, world-writable folder (/tmp) is followed only
// when it belongs to the user or to the folder's owner; an existing file there is replaced on the
// same terms (fs.protected_regular), even by root. The new file gets the old one's
// permission bits (without set-user-ID, set-group-ID and sticky), or 0666 less the umask.
#include "textio/CoreText.h"
#include <functional>
#include <ostream>
#include <string>

// The first line of every failed save's message, in the program and the tool.
inline constexpr const char* kWriteErrorText = DVG_TEXT("files", "Ошибка записи в файл.");

// The outcome of a save: Ok, or the system's error and its reason in the user's words, which
// the caller shows under "Ошибка записи в файл.". Converts to bool (true when Ok), so callers
// that need only success test it as before.
struct FileWriteResult {
    bool Ok = false;
    int Error = 0;                       // errno-style code of the step that failed; 0 when Ok
    std::string Reason;                  // Russian sentence; empty when Ok
    operator bool() const { return Ok; } // NOLINT: implicit on purpose, see above
};

FileWriteResult FileWriteOk();
FileWriteResult FileWriteFailure(int error);                     // Reason from SystemReasonText
FileWriteResult FileWriteRefusal(int error, std::string reason); // our own refusal

// "Ошибка записи в файл." and, when known, the reason on a second line.
std::string WriteFailureText(const FileWriteResult& result);

// Calls write with a binary stream whose content becomes the file; the target is replaced only
// when write returns true and every step succeeded. On any failure the old file is untouched and
// the temporary file removed. Refused without touching anything: an existing target that may not
// be written (read-only), a target that is not a regular file, a link the kernel would not follow.
// Private: a new file gets mode 0600 whatever the umask (a recording of the user's trips that
// the program writes on its own, into its data folder or a temporary one); a replaced file keeps
// its bits either way.
enum class NewFileAccess { AsUmaskAllows, Private };
FileWriteResult WriteFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write,
                                    NewFileAccess access = NewFileAccess::AsUmaskAllows);

// The text of the second line for a target refused as a planted symbolic link.
inline constexpr const char* kForeignLinkText = DVG_TEXT(
    "files",
    "Символическая ссылка в общей папке принадлежит другому пользователю: запись через неё запрещена.");
// ... and for another user's file in a shared folder, which the kernel would not open for writing.
inline constexpr const char* kForeignFileText =
    DVG_TEXT("files", "Файл в общей папке принадлежит другому пользователю: запись в него запрещена.");
inline constexpr const char* kNotRegularTargetText =
    DVG_TEXT("files", "Это не обычный файл (устройство, канал или сокет).");
inline constexpr const char* kReadOnlyTargetText = DVG_TEXT("files", "Файл только для чтения.");

// Test seam: the call that puts the bytes into the temporary file (POSIX write, _write on
// Windows): bytes written, or -1 with errno set. nullptr restores the real call.
using AtomicFileWriteFn = long (*)(int fd, const void* data, unsigned long size);
void SetAtomicFileWriteFn(AtomicFileWriteFn fn);

// Whether name has the pattern of this module's temporary files (tests and the cleanup).
bool IsAtomicTempName(const std::string& name);
