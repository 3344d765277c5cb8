// The atomic replace's POSIX side: temporary names, modes, locks, leftovers and symbolic links.
#include "AtomicFileFixture.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// What a save looks like from outside while its bytes go into the temporary file.
struct SeenDuringWrite {
    std::string tempName;
    mode_t mode = 0;
    bool lockedAgainstOthers = false;
};
// ObservingWrite leaves what it saw here, because its return value is already taken by the byte
// count. The test clears it before each save; otherwise a save that never reached the hook would
// pass on the values of the one before.
SeenDuringWrite seen;

// Stands in for the write call of a save: it asks the kernel about the descriptor first and then
// really writes, so the save still succeeds. If one save writes in several calls, the last call's
// findings remain.
long ObservingWrite(int fd, const void* data, unsigned long size) {
    char path[PATH_MAX] = {};
    // The hook gets a descriptor and no name. On Linux /proc/self/fd/N is a link to the open file,
    // so reading it gives the path, and opening it opens the same file again.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminating zero and returns the length, so the name is built from n bytes.
    // A failure returns -1 and leaves the name empty, which then fails the name check in the test.
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    seen.tempName = n > 0 ? fs::path(std::string(path, static_cast<size_t>(n))).filename().string() : "";
    struct stat st {};
    ::fstat(fd, &st);
    // Drops the file type bits and keeps the permission, set-ID and sticky bits.
    seen.mode = st.st_mode & 07777;
    // A second open file description, as another process's cleanup would have.
    const int other = ::open(link.c_str(), O_RDONLY);
    // A flock lock belongs to the open file description, so this fresh open conflicts with the
    // save's lock even inside one process; a dup of fd would share the lock and prove nothing.
    // LOCK_NB turns waiting into an immediate EWOULDBLOCK, and another error does not count as a
    // lock. If the lock is granted here, closing the descriptor gives it back.
    seen.lockedAgainstOthers = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (other >= 0) {
        ::close(other);
    }
    // The real write comes last so that its result and errno reach the save without being
    // overwritten by the calls above.
    return static_cast<long>(::write(fd, data, size));
}

// Holds a umask for one scope. The mask belongs to the whole process, so the destructor must put
// the old one back even when a failed ASSERT leaves the test early.
class Umask {
public:
    // umask returns the mask it replaces, which is the value to restore.
    explicit Umask(mode_t m) : old_(::umask(m)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

} // namespace

// The limit is 255 bytes, not characters. A temporary name made by adding to the target's name
// would be too long for the 255-byte cases, although the target itself is allowed.
TEST_F(AtomicFileTest, EveryNameTheFileSystemTakesSaves) {
    std::string cyrillic;
    for (int i = 0; i < 125; ++i) {
        cyrillic += "ж"; // two bytes each
    }
    struct Case {
        std::string name;
        bool saves;
    } cases[] = {
        {std::string(255, 'a'), true},
        {cyrillic + ".dvg", true}, // 254 bytes
        {std::string(251, 'b') + ".csv", true},
        {std::string(256, 'c'), false},
    };
    for (const Case& c : cases) {
        const auto target = dir_ / c.name;
        const FileWriteResult r = WriteFileAtomically(target.string(), Writes("data"));
        EXPECT_EQ(r.Ok, c.saves) << c.name.size() << " bytes: " << r.Reason;
        if (c.saves) {
            EXPECT_EQ(Read(target), "data");
            // With the saved file out of the way, the count below must be 0 in every case, so
            // anything left is a temporary file.
            fs::remove(target);
        } else {
            EXPECT_EQ(r.Error, ENAMETOOLONG);
            EXPECT_EQ(r.Reason, "Слишком длинное имя файла.");
        }
        EXPECT_EQ(FileCount(), 0u) << "no temporary file left";
    }
}

// Saves twenty times over one target and looks at each temporary file through ObservingWrite while
// it is being filled.
TEST_F(AtomicFileTest, TemporaryIsPrivateLockedAndUnpredictable) {
    const auto target = dir_ / "a.dvg";
    Put(target, "old");
    fs::permissions(target, fs::perms(0644));
    SetAtomicFileWriteFn(&ObservingWrite);
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        seen = {};
        ASSERT_TRUE(WriteFileAtomically(target.string(), Writes("new")));
        // The target is 0644 all along, so 0600 here shows that the wider mode is not applied
        // while the bytes are going in.
        EXPECT_EQ(seen.mode, 0600u) << "another user could read the new content";
        EXPECT_TRUE(seen.lockedAgainstOthers) << "a cleanup could take the file away";
        EXPECT_TRUE(IsAtomicTempName(seen.tempName)) << seen.tempName;
        // The names of this pattern are 5 + 10 + 4 = 19 bytes: the prefix, ten characters and the
        // suffix.
        EXPECT_LE(seen.tempName.size(), 20u);
        names.insert(seen.tempName);
    }
    // The set drops duplicates, so a single repeated name would make it 19.
    EXPECT_EQ(names.size(), 20u) << "temporary names repeat";
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644)) << "the final mode is set before the rename";
    EXPECT_EQ(FileCount(), 1u);
}

// A new file gets 0666 without the umask bits: 0666 with mask 022 gives 0644, with 077 gives 0600.
// A replaced file keeps its own permission bits whatever the mask, so 0640 under 077 stays 0640,
// while the bits above 0777 are dropped: 04755 becomes 0755.
TEST_F(AtomicFileTest, ModeOfTheNewFile) {
    struct Case {
        mode_t old; // 0: no file yet
        mode_t mask;
        mode_t expected;
    } cases[] = {
        {0, 022, 0644},    {0, 077, 0600},     {0, 002, 0664},     {0600, 022, 0600},  {0640, 077, 0640},
        {0755, 022, 0755}, {04755, 022, 0755}, {02775, 022, 0775}, {01666, 022, 0666}, // never set-ID or
                                                                                       // sticky
    };
    for (const Case& c : cases) {
        const auto target = dir_ / "m.dvg";
        fs::remove(target);
        if (c.old != 0) {
            Put(target, "old");
            // chmod is not subject to the umask and sets exactly the bits of the case, which
            // creating the file with a mode would not.
            ASSERT_EQ(::chmod(target.c_str(), c.old), 0);
        }
        {
            // The mask is in force for the save alone; Put and chmod above run under the process's
            // own.
            Umask mask(c.mask);
            ASSERT_TRUE(WriteFileAtomically(target.string(), Writes("new")));
        }
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // Compared under 07777 rather than 0777, so that a set-ID or sticky bit carried over would
        // show.
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << c.old << " umask " << c.mask;
    }
}

// A leftover goes only if its name fits the pattern exactly, ten letters or digits between prefix
// and suffix, and nobody holds a lock on it. The table breaks one condition at a time.
TEST_F(AtomicFileTest, LeftoversNobodyHoldsAreRemovedOnTheNextSave) {
    const auto target = dir_ / "a.dvg";
    struct Case {
        std::string name;
        bool held;
        bool removed;
    } cases[] = {
        {".dvg-abcdefghij.tmp", false, true},
        {".dvg-ABCDEF0123.tmp", false, true},
        {".dvg-0123456789.tmp", true, false}, // a save in progress in another process
        {".dvg-abcdefghi.tmp", false, false}, // not our pattern: nine characters
        {".dvg-abcdefgh!j.tmp", false, false},
        {"a.dvg.tmp123_4", false, false}, // the user's own file that merely looks temporary
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        Put(dir_ / c.name, "half");
        if (c.held) {
            // The descriptor has to stay open until the checks are done, because closing it
            // releases the lock and makes the file an ordinary leftover. The lock works against
            // the save in the same process since the two open the file separately.
            const int fd = ::open((dir_ / c.name).c_str(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    ASSERT_TRUE(WriteFileAtomically(target.string(), Writes("new")));
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(dir_ / c.name), c.removed) << c.name;
    }
    for (int fd : locks) {
        ::close(fd);
    }
    EXPECT_EQ(Read(target), "new");
}

// The name is one that the test above sees removed beside the target, so only the folder makes the
// difference.
TEST_F(AtomicFileTest, LeftoverInAnotherFolderIsNotTouched) {
    fs::create_directories(dir_ / "other");
    Put(dir_ / "other" / ".dvg-abcdefghij.tmp", "half");
    ASSERT_TRUE(WriteFileAtomically((dir_ / "a.dvg").string(), Writes("new")));
    EXPECT_TRUE(fs::exists(dir_ / "other" / ".dvg-abcdefghij.tmp"));
}

// Each case checks the errno, the text for it and the full message, which is a fixed first line
// followed by that text.
TEST_F(AtomicFileTest, FailuresCarryTheSystemsReason) {
    fs::create_directories(dir_ / "folder");
    Put(dir_ / "ro.dvg", "kept");
    // A rename needs write permission on the folder, not on the file it replaces, so the file's
    // own mode would not stop it. The refusal has to come from a check made by the save.
    fs::permissions(dir_ / "ro.dvg", fs::perms(0444));
    // Opening a FIFO for writing blocks until a reader appears, so a save that tried it would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    Put(dir_ / "file", "x");
    struct Case {
        fs::path target;
        int error;
        std::string reason;
    } cases[] = {
        {dir_ / "no" / "a.dvg", ENOENT, "Нет такого файла или папки."},
        {dir_ / "folder", EISDIR, "Под этим именем уже есть папка."},
        {dir_ / "folder/", EISDIR, "Под этим именем уже есть папка."},
        {dir_ / "ro.dvg", EACCES, kReadOnlyTargetText},
        {dir_ / "fifo", EINVAL, kNotRegularTargetText}, // never replaced, never opened
        {dir_ / "file" / "a.dvg", ENOTDIR, "Часть пути не является папкой."},
        {"", ENOENT, "Нет такого файла или папки."},
    };
    for (const Case& c : cases) {
        const FileWriteResult r = WriteFileAtomically(c.target.string(), Writes("new"));
        EXPECT_FALSE(r) << c.target;
        EXPECT_EQ(r.Error, c.error) << c.target;
        EXPECT_EQ(r.Reason, c.reason) << c.target;
        EXPECT_EQ(WriteFailureText(r), std::string("Ошибка записи в файл.\n") + c.reason);
    }
    EXPECT_EQ(Read(dir_ / "ro.dvg"), "kept");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    // The four are folder, ro.dvg, fifo and file; the count does not go into subfolders.
    EXPECT_EQ(FileCount(), 4u) << "no temporary file left";
}

// The hook fails at once without touching the file. The errno it sets must survive the clean-up of
// the temporary file to arrive in the result.
TEST_F(AtomicFileTest, DiskFullSaysSo) {
    SetAtomicFileWriteFn([](int, const void*, unsigned long) -> long {
        errno = ENOSPC;
        return -1;
    });
    const FileWriteResult r = WriteFileAtomically((dir_ / "a.dvg").string(), Writes("x"));
    EXPECT_EQ(r.Error, ENOSPC);
    EXPECT_EQ(WriteFailureText(r), "Ошибка записи в файл.\nНет места на диске.");
    EXPECT_EQ(FileCount(), 0u);
}

// The link names a file that does not exist yet, by a relative path, so the new file must appear
// beside the link. is_symlink looks at the link itself, which shows it was not replaced by a
// regular file.
TEST_F(AtomicFileTest, DanglingLinkCreatesTheFileItNames) {
    fs::create_symlink("real.ini", dir_ / "link.ini");
    ASSERT_TRUE(WriteFileAtomically((dir_ / "link.ini").string(), Writes("new")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(Read(dir_ / "real.ini"), "new");
}

TEST_F(AtomicFileTest, LinkChainsAreFollowedToTheEndAndLoopsRefused) {
    fs::create_directories(dir_ / "sub");
    Put(dir_ / "sub" / "real.ini", "old");
    // Two hops: first.ini leads to sub/hop.ini, whose text real.ini means sub/real.ini. Resolved
    // against the starting folder it would create a second real.ini at the top and leave the old
    // text in place.
    fs::create_symlink("sub/hop.ini", dir_ / "first.ini");
    fs::create_symlink("real.ini", dir_ / "sub" / "hop.ini"); // relative to its own folder
    ASSERT_TRUE(WriteFileAtomically((dir_ / "first.ini").string(), Writes("new")));
    EXPECT_EQ(Read(dir_ / "sub" / "real.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(dir_ / "sub" / "hop.ini"));

    // Each link names the other, so following them never reaches a file; the save must give up
    // with ELOOP instead of going round.
    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    const FileWriteResult r = WriteFileAtomically((dir_ / "loop1").string(), Writes("x"));
    EXPECT_EQ(r.Error, ELOOP);
}

// Links in a sticky, world-writable folder: followed only where the kernel's protected_symlinks
// would follow them. Giving a link another owner needs root; the script save-safety.sh repeats
// this with a real second user.
TEST_F(AtomicFileTest, LinkInASharedFolderIsFollowedOnlyAsTheKernelWould) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another owner";
    }
    const auto shared = dir_ / "shared";
    const auto secret = dir_ / "secret";
    fs::create_directories(shared);
    fs::create_directories(secret);
    Put(secret / "data.dvg", "root's file");
    constexpr uid_t kOther = 65534; // nobody
    // The save runs as user 0. A link is refused only when the folder is both sticky and
    // world-writable and the link belongs neither to that user nor to the folder's owner. Only the
    // first row meets all of this; each other row changes one condition.
    struct Case {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {01777, 0, kOther, false},     // another user's link in /tmp: the attack
        {01777, 0, 0, true},           // our own link
        {01777, kOther, kOther, true}, // the folder owner's link
        {00777, 0, kOther, true},      // not sticky
        {01775, 0, kOther, true},      // not world-writable
    };
    for (const Case& c : cases) {
        const auto link = shared / "x.dvg";
        // remove takes away the link and not the file behind it, and create_symlink below would
        // throw if the name were still there. The data file is written afresh because a followed
        // link leaves "new" in it.
        fs::remove(link);
        Put(secret / "data.dvg", "root's file");
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        fs::create_symlink(secret / "data.dvg", link);
        // lchown changes the link itself; chown would follow it and give data.dvg to the other
        // user.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
        const FileWriteResult r = WriteFileAtomically(link.string(), Writes("new"));
        EXPECT_EQ(r.Ok, c.followed) << std::oct << c.folderMode << " " << c.linkOwner;
        EXPECT_EQ(Read(secret / "data.dvg"), c.followed ? "new" : "root's file");
        EXPECT_TRUE(fs::is_symlink(link)) << "the link itself is never replaced";
        if (!c.followed) {
            EXPECT_EQ(r.Reason, kForeignLinkText);
        }
    }
}

// A file planted by another user in a sticky, world-writable folder is not replaced, not even
// by root (whom the rename would let): the kernel's protected_regular rule. save-safety.sh
// repeats this with a real second user.
TEST_F(AtomicFileTest, AnotherUsersFileInASharedFolderIsReplacedOnlyAsTheKernelWould) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file another owner";
    }
    const auto shared = dir_ / "shared";
    fs::create_directories(shared);
    constexpr uid_t kOther = 65534; // nobody
    // The same conditions as for links, applied to the owner of the target file: only the first
    // row has a file of a third user in a sticky, world-writable folder.
    struct Case {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
        bool written;
    } cases[] = {
        {01777, 0, kOther, false},     // planted in /tmp: the attack
        {01777, 0, 0, true},           // our own file
        {01777, kOther, kOther, true}, // the folder owner's file
        {00777, 0, kOther, true},      // not sticky
        {01775, 0, kOther, true},      // not world-writable
    };
    for (const Case& c : cases) {
        const auto file = shared / "x.dvg";
        // Each round starts from a new file, since a successful save leaves one with other content
        // and perhaps another owner.
        fs::remove(file);
        Put(file, "planted");
        // Everyone may write to the file, so a refusal can only come from the ownership rule and
        // not from the read-only check.
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, 0), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const FileWriteResult r = WriteFileAtomically(file.string(), Writes("new"));
        EXPECT_EQ(r.Ok, c.written) << std::oct << c.folderMode << " " << std::dec << c.fileOwner;
        EXPECT_EQ(Read(file), c.written ? "new" : "planted");
        if (!c.written) {
            EXPECT_EQ(r.Reason, kForeignFileText);
            // The content alone could also come from a rewritten copy, but a file created by this
            // save would belong to root. The owner shows that it is still the planted one.
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kOther) << "the planted file stays as it was";
        }
    }
}

// Leftovers planted by the thousand (another user's, in a shared folder): each save looks at a
// bounded piece of the folder, going on where the last one stopped, so no save is slow and all
// of them go in the end; a leftover held by a save in progress stays.
TEST_F(AtomicFileTest, ManyLeftoversGoABoundedPiecePerSave) {
    constexpr int kPlanted = 2000;
    for (int i = 0; i < kPlanted; ++i) {
        char name[32];
        // Ten digits with leading zeros fit the pattern of a temporary name: 7 gives
        // .dvg-0000000007.tmp.
        std::snprintf(name, sizeof name, ".dvg-%010d.tmp", i);
        Put(dir_ / name, "");
    }
    // The lock on number 7 is held through all the saves, so exactly one leftover should remain.
    const int held = ::open((dir_ / ".dvg-0000000007.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Counts by name pattern, so the target a.dvg is not included.
    const auto leftovers = [this] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            n += IsAtomicTempName(e.path().filename().string()) ? 1 : 0;
        }
        return n;
    };
    const auto target = (dir_ / "a.dvg").string();
    int before = leftovers();
    int saves = 0;
    // The limit is 6000 / 256 = 23 saves, about three times what full shares need, so the loop
    // ends even if some leftover never goes.
    while (before > 1 && saves < 3 * kPlanted / 256) {
        ASSERT_TRUE(WriteFileAtomically(target, Writes("new")));
        ++saves;
        const int after = leftovers();
        // A save may remove at most 256 and must remove at least one: from 2000 the next count
        // lies between 1744 and 1999.
        EXPECT_GE(after, before - 256) << "save " << saves << " looked at more than its share";
        EXPECT_LT(after, before) << "save " << saves << " made no progress";
        before = after;
    }
    EXPECT_EQ(before, 1) << "after " << saves << " saves";
    EXPECT_TRUE(fs::exists(dir_ / ".dvg-0000000007.tmp")) << "held by a save in progress";
    // 1999 removable files at 256 a time take at least 8 saves; the check asks for 2000 / 256 = 7
    // or more.
    EXPECT_GE(saves, kPlanted / 256) << "not all at once";
    ::close(held);
    EXPECT_EQ(Read(dir_ / "a.dvg"), "new");
}
