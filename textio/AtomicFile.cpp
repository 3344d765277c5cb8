/*
 * Forms a save's whole content in memory and hands it to the platform's ReplaceContent, which
 * calls back here for a temporary name and for the loop that writes the bytes. Refusals and system
 * errors come back as one FileWriteResult, which WriteFailureText turns into the message to show.
 * Temporary names are made and recognised here from the same constants, so RandomTempName and
 * IsAtomicTempName must change together or leftovers are no longer found.
 */
#include "textio/AtomicFile.h"

#include "textio/CoreText.h"

#include "textio/AtomicFilePlatform.h"
#include "textio/FileReason.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sstream>

namespace {

// Never null: the setter turns null back into the real call, so WriteAll calls through it without
// a check.
std::atomic<AtomicFileWriteFn> writeFn{&atomicFile::RealWrite};

// Only when the system's random source fails: still unique per process and call, just guessable.
uint64_t FallbackRandom() {
    static std::atomic<uint64_t> counter{0};
    // The counter keeps two calls within one clock tick apart; the steps below spread that
    // difference over all 64 bits.
    uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ reinterpret_cast<uintptr_t>(&counter);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

FileWriteResult FileWriteOk() {
    FileWriteResult r;
    r.Ok = true;
    return r;
}

FileWriteResult FileWriteFailure(int error) {
    return FileWriteRefusal(error, SystemReasonText(error));
}

FileWriteResult FileWriteRefusal(int error, std::string reason) {
    FileWriteResult r;
    r.Error = error;
    r.Reason = std::move(reason);
    return r;
}

std::string WriteFailureText(const FileWriteResult& result) {
    std::string text = MessageText("files", kWriteErrorText);
    if (!result.Reason.empty()) {
        text += '\n';
        text += result.Reason;
    }
    return text;
}

void SetAtomicFileWriteFn(AtomicFileWriteFn fn) {
    writeFn.store(fn != nullptr ? fn : &atomicFile::RealWrite);
}

bool IsAtomicTempName(const std::string& name) {
    const std::string prefix = atomicFile::kTempPrefix;
    const std::string suffix = atomicFile::kTempSuffix;
    // The length goes first: it keeps the offsets below from wrapping on a short name. With these
    // constants it is 5 + 10 + 4 = 19.
    if (name.size() != prefix.size() + atomicFile::kTempRandomChars + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < prefix.size() + atomicFile::kTempRandomChars; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

namespace atomicFile {

std::string RandomTempName() {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    unsigned char bytes[kTempRandomChars];
    if (!SystemRandom(bytes, sizeof bytes)) {
        // Each value fills eight bytes, lowest first: of the ten, the first call gives 0 to 7 and
        // the second 8 and 9.
        for (size_t i = 0; i < sizeof bytes; i += 8) {
            const uint64_t x = FallbackRandom();
            for (size_t k = 0; k < 8 && i + k < sizeof bytes; ++k) {
                bytes[i + k] = static_cast<unsigned char>(x >> (8 * k));
            }
        }
    }
    std::string name = kTempPrefix;
    for (unsigned char b : bytes) {
        name += kAlphabet[b % 62]; // 62 letters and digits: about 59 bits in all
    }
    name += kTempSuffix;
    return name;
}

bool WriteAll(int fd, const std::string& data) {
    // Loaded once, so a swap during the loop cannot split one file between two write calls.
    const AtomicFileWriteFn write = writeFn.load();
    size_t done = 0;
    while (done < data.size()) {
        const long n = write(fd, data.data() + done, static_cast<unsigned long>(data.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC; // a write that makes no progress: the medium is full
            }
            return false;
        }
        // A short write is no error: after 3 of 5 bytes the next pass asks for 2 from offset 3.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace atomicFile

FileWriteResult WriteFileAtomically(const std::string& target,
                                    const std::function<bool(std::ostream&)>& write, NewFileAccess access) {
    if (target.empty()) {
        return FileWriteFailure(ENOENT);
    }
    // Calling an empty std::function would throw; this turns it into an ordinary failure.
    if (!write) {
        return FileWriteFailure(EINVAL);
    }
    // The whole content is formed in memory first: the formats are small (a full recording is
    // well under a megabyte) and a failing writer then never touches the disk.
    std::ostringstream content(std::ios::out | std::ios::binary);
    // Both are tested, since a writer may return true although its stream has failed.
    if (!write(content) || !content) {
        return FileWriteRefusal(EINVAL, MessageText("files", "Данные не удалось подготовить к записи."));
    }
    return atomicFile::ReplaceContent(target, std::move(content).str(), access == NewFileAccess::Private);
}
