#pragma once
// One writer per recording file. Two dvg record to the same file would overwrite each other's
// checkpoints for the whole run and both report success; a save from the program over a file a
// recorder is writing would be overwritten at its next checkpoint. So every writer of a recording
// file holds its writer lock: dvg record for the whole recording (taken before the port is
// opened), the program's "Сохранить" for the save, the program's recovery copy for the life of
// the program (its slot's lock, RecoveryCopy.h, is the same lock file). A second writer is
// refused at once with a message that names the other process when its pid is known.
//
// The lock is an InstanceLock on "<file>.lock" beside the file the name leads to (a symbolic
// link as the last part is followed, as the save follows it), so two names of one file share
// one lock. The lock file goes at a clean release; a killed holder's lock is free at once (the
// system drops it) and its file is removed by the next look. A name too long for the ".lock"
// beside it, or a folder where no file can be made, gives no lock: the write goes on unguarded
// and reports its own errors. Paths are UTF-8. Any thread.
#include "files/InstanceLock.h"

#include <string>

struct WriterLock {
    InstanceLock lock;          // held when taken
    bool heldElsewhere = false; // refused: another writer holds it
    long otherPid = 0;          // that writer's process id when it wrote one
};

// "<file>.lock" beside the file that file names.
std::string WriterLockPath(const std::string& file);
WriterLock TakeWriterLock(const std::string& file);

// The reason of a refusal: "Файл сейчас записывает другой процесс (pid 1234)." (without the pid
// when it is not known).
std::string WriterLockRefusalText(long otherPid);
