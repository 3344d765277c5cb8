// libserlink.so through its public header, on a real pty that a temporary device folder names
// as ttyS4 (COM5). No real serial port of the machine is ever touched.
#include "serlink/serlink.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class SerlinkPty : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/serlink-pty.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        std::filesystem::create_symlink(ptsname(master), folder + "/ttyS4");
        const char* old = std::getenv("DVIGATRON_DEV_DIR");
        savedDir = old ? old : "";
        hadDir = old != nullptr;
        setenv("DVIGATRON_DEV_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        CloseCOM();
        if (master >= 0)
            close(master);
        std::filesystem::remove_all(folder);
        if (hadDir)
            setenv("DVIGATRON_DEV_DIR", savedDir.c_str(), 1);
        else
            unsetenv("DVIGATRON_DEV_DIR");
    }
    // Reads from the master side until want bytes came or 5 s passed.
    std::string FromPort(size_t want) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char b[64];
                ssize_t n = read(master, b, sizeof b);
                if (n > 0)
                    got.append(b, static_cast<size_t>(n));
            }
        }
        return got;
    }
    std::string folder, savedDir;
    bool hadDir = false;
    int master = -1;
};

TEST_F(SerlinkPty, OpenExclusiveRawLineAndTimeOuts) {
    uint32_t word = 0;
    EXPECT_EQ(CloseCOM(), 0);
    EXPECT_EQ(PurgeCOM(), 0);
    EXPECT_EQ(GetModem(&word), 0);
    EXPECT_EQ(AccessCOM("COM1"), 0) << "no ttyS0 in the folder";
    EXPECT_EQ(AccessCOM("COM5"), 1);
    ASSERT_EQ(OpenCOM("COM5"), 1);
    EXPECT_EQ(AccessCOM("COM5"), 0) << "the open port is exclusive";
    EXPECT_EQ(AccessCOM((folder + "/ttyS4").c_str()), 0);
    EXPECT_EQ(SetCOMTo(0xFFFFFFFFu, 0, 0, 0, 0), 1);
    SetCOM(57600, 8, 0, 0); // a pty takes the termios part; it has no DTR or RTS to set

    char buffer[16];
    uint32_t count = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RxDataCOM(buffer, sizeof buffer, &count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "did not return at once";

    // Raw line: CR, LF and ^C arrive as sent, in both directions.
    ASSERT_EQ(write(master, "\r\n\x03", 3), 3);
    ASSERT_EQ(SetCOMTo(0xFFFFFFFFu, 0xFFFFFFFFu, 5000, 0, 0), 1); // wait for the first byte
    std::string got;
    for (int i = 0; i < 10 && got.size() < 3; ++i) {
        ASSERT_EQ(RxDataCOM(buffer, sizeof buffer, &count), 1);
        got.append(buffer, count);
    }
    EXPECT_EQ(got, "\r\n\x03");
    count = 0;
    EXPECT_EQ(TxDataCOM("AB\n", 3, &count), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(FromPort(3), "AB\n");
    EXPECT_EQ(TxByteCOM(0x15A), 1);
    EXPECT_EQ(FromPort(1), "Z");

    EXPECT_EQ(PurgeCOM(), 1);
    EXPECT_EQ(CloseCOM(), 1);
    EXPECT_EQ(CloseCOM(), 0);
    EXPECT_EQ(AccessCOM("COM5"), 1);
}

// Another program holds the pty with TIOCEXCL and no lock: the port is taken, also for root
// (whom the kernel lets open it), and its exclusive mode stays as it was.
TEST_F(SerlinkPty, PortHeldExclusivelyByAnotherProgram) {
    const int other = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    EXPECT_EQ(AccessCOM("COM5"), 0);
    EXPECT_EQ(OpenCOM("COM5"), 0);
    int exclusive = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "the probe took the other program's exclusive mode away";
    ioctl(other, TIOCNXCL); // a pty keeps the mode while its master is open
    close(other);
    EXPECT_EQ(AccessCOM("COM5"), 1);
}

TEST_F(SerlinkPty, BadNamesAndAMissingDevice) {
    for (const char* name : {"COM0", "COM51", "COM5x", "com5/../ttyS4", "ttyS4", "SIM", ""})
        EXPECT_EQ(OpenCOM(name), 0) << name;
    uint32_t word = 0;
    EXPECT_EQ(GetModem(&word), 0);
    std::filesystem::remove(folder + "/ttyS4");
    EXPECT_EQ(AccessCOM("COM5"), 0);
    EXPECT_EQ(OpenCOM("COM5"), 0);
}

} // namespace
