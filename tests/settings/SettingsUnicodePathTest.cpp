// The settings file in folders whose names hold letters outside the ANSI code page (a Cyrillic
// user or program folder on a Western Windows): found, written and read back under exactly that
// name. Under Wine these run with code page 1252.
#include "common/TestFolder.h"
#include "settings/SettingsFile.h"
#include "textio/Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string kProgramFolder = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B"
                                   " \xCE\xA9";                     // "Программы Ω"
const std::string kUserFolder = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"; // "Иван"
const std::string kModel = "\xD0\x9A\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBB\xD0\xBB\xD0\xB0"; // "Королла"

class SettingsUnicodePath : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FilePath(dir_ + "/" + kProgramFolder));
        std::ofstream(FilePath(dir_ + "/plainfile")) << "x";
    }
    TestFolder folder_;
    const std::string dir_ = Utf8Text(folder_.path); // UTF-8
};

TEST_F(SettingsUnicodePath, ProgramFolderHoldsTheFileUnderItsExactName) {
    const std::string exe = dir_ + "/" + kProgramFolder;
    std::ofstream(FilePath(exe) / "DvigatronByKvazir77.ini") << ""; // a portable copy
    const std::string path = SettingsFilePath(exe, "", "");
    EXPECT_EQ(FilePath(path), FilePath(exe) / "DvigatronByKvazir77.ini");
    SettingsFileContent c;
    c.Values.IdleValveUnit = 2;
    c.CarModel = kModel;
    ASSERT_TRUE(WriteSettingsFile(path, c));
    ASSERT_TRUE(fs::is_regular_file(FilePath(exe) / "DvigatronByKvazir77.ini"));
    const SettingsFileContent back = ReadSettingsFile(path);
    EXPECT_EQ(back.Values.IdleValveUnit, 2);
    EXPECT_EQ(back.CarModel, kModel);
}

// A folder below a plain file can be neither written nor created, whoever runs the test.
TEST_F(SettingsUnicodePath, UnwritableProgramFolderFallsBackToTheUsersFolder) {
    const std::string exe = dir_ + "/plainfile/bin";
    const std::string home = dir_ + "/" + kUserFolder;
#ifdef _WIN32
    const fs::path expected = FilePath(home) / "Dvigatron" / "DvigatronByKvazir77.ini";
#else
    const fs::path expected = FilePath(home) / ".config" / "Dvigatron" / "DvigatronByKvazir77.ini";
#endif
    const std::string path = SettingsFilePath(exe, "", home);
    EXPECT_EQ(FilePath(path), expected);
    SettingsFileContent c;
    c.Values.IdleValveUnit = 2;
    ASSERT_TRUE(WriteSettingsFile(path, c));
    EXPECT_EQ(ReadSettingsFile(path).Values.IdleValveUnit, 2);
}

#ifdef _WIN32
// The users' application data folder of a Cyrillic user name, from the environment.
TEST_F(SettingsUnicodePath, AppDataWithCyrillicLettersIsTheFallback) {
    const wchar_t* saved = _wgetenv(L"APPDATA");
    const std::wstring savedValue = saved != nullptr ? saved : L"";
    const std::string appData = dir_ + "/" + kUserFolder;
    ASSERT_EQ(_wputenv_s(L"APPDATA", FilePath(appData).c_str()), 0);
    const std::string path = SettingsFilePath(dir_ + "/plainfile/bin");
    _wputenv_s(L"APPDATA", savedValue.c_str());
    EXPECT_EQ(FilePath(path), FilePath(appData) / "Dvigatron" / "DvigatronByKvazir77.ini");
    EXPECT_TRUE(fs::is_directory(FilePath(appData) / "Dvigatron"));
}
#endif

} // namespace
