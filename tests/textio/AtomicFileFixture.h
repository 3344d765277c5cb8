#pragma once
// The atomic-write tests' folder of their own (one per test, removed afterwards) and helpers.
#include "common/TestFolder.h"
#include "textio/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// Not in an unnamed namespace: both test files share one fixture class, as GoogleTest requires
// of a test suite.
class AtomicFileTest : public TestFolderTest {
protected:
    void TearDown() override { SetAtomicFileWriteFn(nullptr); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Only the target (and whatever the test made) may be left in the folder: no temporary files.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
};

inline auto Writes(const std::string& text) {
    return [text](std::ostream& out) {
        out << text;
        return true;
    };
}
