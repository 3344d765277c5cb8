#pragma once
// A folder of the running test's own under the system's temporary folder, empty when the test
// starts and removed with everything in it when the test ends:
// <temp>/dvg-<suite>-<test>-<pid>, so that test programs running side by side, and the cases of
// one program, never share one. As a fixture (TestFolderTest, the folder in dir_) or, in a plain
// TEST, a TestFolder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class TestFolder {
public:
    TestFolder() : path(MakeFolder()) {}
    ~TestFolder() {
        std::error_code ignored; // a test that failed half-way may have left it unremovable
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path path;

private:
    static std::filesystem::path MakeFolder() {
        std::string name = "dvg";
        if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
            name = name + "-" + test->test_suite_name() + "-" + test->name();
        name += "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') // parameterised suites and cases: "Cases/Suite", "Case/0"
                c = '_';
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
};

class TestFolderTest : public testing::Test {
private:
    TestFolder folder_;

protected:
    const std::filesystem::path& dir_ = folder_.path;
    // The path of name in the folder, as the functions under test take it.
    std::string InFolder(const std::string& name) const { return (dir_ / name).string(); }
};
