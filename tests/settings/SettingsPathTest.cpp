#include "common/TestFolder.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsPathTest : public TestFolderTest {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "bin");
        std::ofstream(dir_ / "plainfile") << "x";
    }
};

// A copy made portable on purpose, by the settings file beside it, keeps it there; a copy
// without one (scripts/run.sh's build, an unpacked folder) keeps its settings per user, like the
// installed program, and writes nothing into its own folder.
TEST_F(SettingsPathTest, OnlyAFileBesideTheProgramMakesItPortable) {
    const std::string p =
        SettingsFilePath((dir_ / "bin").string(), (dir_ / "xdg").string(), (dir_ / "home").string());
    EXPECT_EQ(p, (dir_ / "xdg" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
    EXPECT_TRUE(fs::is_empty(dir_ / "bin"));

    std::ofstream(dir_ / "bin" / "DvigatronByKvazir77.ini") << "";
    const std::string portable =
        SettingsFilePath((dir_ / "bin").string(), (dir_ / "xdg").string(), (dir_ / "home").string());
    EXPECT_EQ(portable, (dir_ / "bin" / "DvigatronByKvazir77.ini").string());
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "bin"), fs::directory_iterator()), 1);
}

// Installed beside its desktop file, the program keeps the file per user even when its folder is
// writable (as it is for root).
TEST_F(SettingsPathTest, InstalledProgramUsesTheConfigFolderEvenWhenItsFolderIsWritable) {
    fs::create_directories(dir_ / "share" / "applications");
    std::ofstream(dir_ / "share" / "applications" / "dvigatron.desktop") << "[Desktop Entry]\n";
    std::ofstream(dir_ / "bin" / "DvigatronByKvazir77.ini") << ""; // not even a file beside it counts
    const std::string p =
        SettingsFilePath((dir_ / "bin").string(), (dir_ / "xdg").string(), (dir_ / "home").string());
    EXPECT_EQ(p, (dir_ / "xdg" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
}

// A folder below a plain file can be neither written nor created, whoever runs the test.
TEST_F(SettingsPathTest, UnwritableProgramFolderFallsBackToXdgConfigHome) {
    const std::string exe = (dir_ / "plainfile" / "bin").string();
    const std::string p = SettingsFilePath(exe, (dir_ / "xdg").string(), (dir_ / "home").string());
    EXPECT_EQ(p, (dir_ / "xdg" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "Dvigatron")); // created on demand
    SettingsFileContent c;
    c.Values.IdleValveUnit = 2;
    ASSERT_TRUE(WriteSettingsFile(p, c));
    EXPECT_EQ(ReadSettingsFile(p).Values.IdleValveUnit, 2); // read from there too
}

TEST_F(SettingsPathTest, WithoutXdgConfigHomeTheHomeConfigFolder) {
    const std::string exe = (dir_ / "plainfile" / "bin").string();
    EXPECT_EQ(SettingsFilePath(exe, "", (dir_ / "home").string()),
              (dir_ / "home" / ".config" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
    // A relative XDG_CONFIG_HOME is to be ignored.
    EXPECT_EQ(SettingsFilePath(exe, "relative/xdg", (dir_ / "home").string()),
              (dir_ / "home" / ".config" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".config" / "Dvigatron"));
}

TEST_F(SettingsPathTest, MissingProgramFolderFallsBackToo) {
    const std::string p =
        SettingsFilePath((dir_ / "nonexistent").string(), (dir_ / "xdg").string(), (dir_ / "home").string());
    EXPECT_EQ(p, (dir_ / "xdg" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
}

TEST_F(SettingsPathTest, EnvironmentVersionUsesXdgConfigHome) {
    const std::string exe = (dir_ / "plainfile" / "bin").string();
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (dir_ / "envxdg").c_str(), 1);
    EXPECT_EQ(SettingsFilePath(exe), (dir_ / "envxdg" / "Dvigatron" / "DvigatronByKvazir77.ini").string());
    if (saved != nullptr) {
        ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
