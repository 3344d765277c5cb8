// The settings file in the program's life: read when the settings window is created (settings,
// the comment's one-line fields, window places), written on request with the current values.
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"
#include "ui/Unit8.h"
#include "ui/Unit9.h"

#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "textio/Cp1251.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The secondary windows as the program creates them, in the program-wide pointers; the main
// window is left out (its places are kept the same way, as window number 1).
class SettingsGlue : public ::testing::Test {
protected:
    // Parks the program-wide window pointers and puts fresh windows in their place. Form9 stays
    // null because creating it reads the settings file at once: each test first prepares the file
    // and the other windows, then makes Form9 itself.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = {Form1, Form3, Form4, Form5, Form6, Form7, Form8, Form9};
        Form1 = nullptr;
        Form9 = nullptr;
        path = dir.filePath(QStringLiteral("DvigatronByKvazir77.ini"));
        TForm9::SetSettingsFileOverride(path);
        Form3 = new TForm3;
        Form4 = new TForm4;
        Form5 = new TForm5;
        Form6 = new TForm6;
        Form7 = new TForm7;
        Form8 = new TForm8;
    }

    // Form9 may still be null here, which delete accepts. Form1 is not deleted, so a test that
    // makes one must delete it before the saved pointer overwrites it.
    void TearDown() override {
        delete Form9;
        delete Form8;
        delete Form7;
        delete Form6;
        delete Form5;
        delete Form4;
        delete Form3;
        // Assigns by position, so the order must match the tuple filled in SetUp.
        std::tie(Form1, Form3, Form4, Form5, Form6, Form7, Form8, Form9) = saved;
        TForm9::SetSettingsFileOverride(QString());
        // The settings are global and would otherwise carry over into the next test.
        TheSettings = Settings{};
    }

    // Windows by their number in the file (1 is the main window, absent here).
    std::array<QWidget*, 10> Placed() const {
        // The index is the window number used in the file's keys, so slot 6 goes with 6X and 6Y.
        // The pointers are copied at the time of the call: slot 9 is null until the test has made
        // Form9.
        return {nullptr, nullptr, nullptr, Form3, Form4, Form5, Form6, Form7, Form8, Form9};
    }

    // Writes the bytes as given, without text mode, so the caller supplies the \r\n itself. The
    // file is closed when f goes out of scope, before the test goes on to read it.
    void WriteFile(const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString path;
    std::tuple<TForm1*, TForm3*, TForm4*, TForm5*, TForm6*, TForm7*, TForm8*, TForm9*> saved;
};

void ExpectDefaults(const Settings& s) {
    const Settings d;
    EXPECT_EQ(s.Vozduh, 1);
    EXPECT_EQ(s.Temperature, 1);
    EXPECT_EQ(s.KHH, 1);
    EXPECT_EQ(s.DZ, 1);
    EXPECT_EQ(s.Standart, 1);
    EXPECT_FALSE(s.Adapter);
    EXPECT_FALSE(s.DTR);
    EXPECT_TRUE(s.LowCP);
    for (int32_t c : {s.col1, s.col2, s.col3, s.col4, s.col5, s.col6})
        EXPECT_EQ(c, 0);
    // The graph choices start at -1, unlike the colours above, so a zeroed structure would not
    // pass.
    for (int32_t g : {s.Grafik1, s.Grafik2, s.Grafik3, s.Grafik4, s.Grafik5, s.Grafik6})
        EXPECT_EQ(g, -1);
    EXPECT_EQ(s.PrFors, 55);
    EXPECT_EQ(s.KolFors, 4);
    EXPECT_EQ(s.ChastFors, 1);
}

} // namespace

TEST_F(SettingsGlue, FirstRunWithoutFileGivesDefaults) {
    // Values away from the defaults are planted first, so the checks below pass for these fields
    // only if creating Form9 really resets them.
    TheSettings.KHH = 2;
    TheSettings.Vozduh = 6;
    TheSettings.Adapter = true;
    TheSettings.LowCP = false;
    TheSettings.col4 = 255;
    TheSettings.Grafik2 = 7;
    TheSettings.PrFors = 300;
    // Form9 does not exist yet, hence the null check. The others are moved off the corner so that
    // the later (0, 0) must come from the reading.
    for (QWidget* w : Placed())
        if (w)
            w->move(40, 70);
    ASSERT_FALSE(QFile::exists(path));

    Form9 = new TForm9;

    ExpectDefaults(TheSettings);
    EXPECT_EQ(Form6->ModelText(), QStringLiteral("Моя машина"));
    EXPECT_EQ(Form6->EngineText(), QStringLiteral("Железный"));
    EXPECT_EQ(Form6->TransmissionText(), QStringLiteral("Гусеничный привод"));
    EXPECT_TRUE(Form6->DescriptionLines().isEmpty());
    EXPECT_TRUE(Form6->ReasonsLines().isEmpty());
    // Placed() is called anew, so this time the list includes Form9.
    for (QWidget* w : Placed()) {
        if (w) {
            EXPECT_EQ(w->pos(), QPoint(0, 0)) << w->windowTitle().toStdString();
        }
    }
}

TEST_F(SettingsGlue, WrittenFileReadsBack) {
    Form9 = new TForm9;
    // Taken after Form9 is made, so slots 3 to 9 are all filled and the loops over them need no
    // null check.
    const auto windows = Placed();
    // Each window gets its own place, with x unlike y: window 6 goes to (601, 62). Mixed-up
    // numbers or axes would therefore show.
    for (int n = 3; n <= 9; ++n)
        windows[n]->move(100 * n + 1, 10 * n + 2);
    Form6->SetModelText(QStringLiteral("Тойота Камри, 1996"));
    Form6->SetEngineText(QStringLiteral("3S-FE"));
    Form6->SetTransmissionText(QString());
    Form6->SetReasons({QStringLiteral("не в файле настроек")});
    TheSettings.KHH = 2;
    TheSettings.LowCP = false;
    TheSettings.Grafik6 = 31;

    ASSERT_TRUE(Form9->WriteSettings());
    {
        // The block closes the file before it is read again below. Opening without text mode keeps
        // the \r\n pairs visible to the search.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string bytes = f.readAll().toStdString();
        // One unbroken string checks the Cp1251 encoding, the order of the three keys and that an
        // empty field still gets its line.
        EXPECT_NE(bytes.find(Utf8ToCp1251("Marka=Тойота Камри, 1996\r\nDVS=3S-FE\r\nTransm=\r\n")),
                  std::string::npos);
        EXPECT_NE(bytes.find("6X=601\r\n6Y=62\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("9X=901\r\n9Y=92\r\n"), std::string::npos);
    }

    // Places, texts and settings are all changed after the write, so matching values afterwards
    // can only have come from the file.
    for (QWidget* w : windows)
        if (w)
            w->move(0, 0);
    Form6->SetModelText(QStringLiteral("x"));
    Form6->SetEngineText(QStringLiteral("y"));
    Form6->SetTransmissionText(QStringLiteral("z"));
    TheSettings = Settings{};

    Form9->ReadSettings();

    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(windows[n]->pos(), QPoint(100 * n + 1, 10 * n + 2)) << "window " << n;
    EXPECT_EQ(Form6->ModelText(), QStringLiteral("Тойота Камри, 1996"));
    EXPECT_EQ(Form6->EngineText(), QStringLiteral("3S-FE"));
    EXPECT_EQ(Form6->TransmissionText(), QString()) << "an empty field stays empty";
    EXPECT_EQ(TheSettings.KHH, 2);
    EXPECT_FALSE(TheSettings.LowCP);
    EXPECT_EQ(TheSettings.Grafik6, 31);

    // A new run: the windows made afresh take the places of the last run.
    delete Form9;
    // Form9 has to be made last: its constructor puts the stored places and texts into the windows
    // that exist at that moment, so the new Form6 must already be there.
    Form9 = nullptr;
    delete Form6;
    Form6 = new TForm6;
    Form9 = new TForm9;
    EXPECT_EQ(Form6->pos(), QPoint(601, 62));
    EXPECT_EQ(Form9->pos(), QPoint(901, 92));
    EXPECT_EQ(Form6->ModelText(), QStringLiteral("Тойота Камри, 1996"));
    EXPECT_TRUE(Form6->ReasonsLines().isEmpty()) << "the reasons are not carried between runs";
}

TEST_F(SettingsGlue, FileValuesReachTheWindowsAsTheyAre) {
    // A partial file on purpose: Marka is present but empty, while the DVS key and the places of
    // window 3 are absent. Absent keys fall back to the default text and to (0, 0).
    WriteFile("[Main]\r\nVersion=7090\r\n[Param]\r\nKHH=2\r\n[Koment]\r\nMarka=\r\n"
              "[FormPos]\r\n6X=-20\r\n6Y=30\r\n9X=15\r\n9Y=16\r\n");
    Form9 = new TForm9;
    EXPECT_EQ(TheSettings.KHH, 2);
    EXPECT_EQ(Form6->ModelText(), QString()) << "an empty value is not the default";
    EXPECT_EQ(Form6->EngineText(), QStringLiteral("Железный"));
    // A negative coordinate is taken as stored, not pulled back to zero.
    EXPECT_EQ(Form6->pos(), QPoint(-20, 30));
    EXPECT_EQ(Form9->pos(), QPoint(15, 16));
    EXPECT_EQ(Form3->pos(), QPoint(0, 0));
}

TEST_F(SettingsGlue, UnwritableFileIsReportedWithItsName) {
    Form9 = new TForm9;
    // The parent folder does not exist, so the file cannot be opened for writing. Form9 was made
    // while the good path was still set.
    const QString bad = dir.filePath(QStringLiteral("no-such-folder/DvigatronByKvazir77.ini"));
    TForm9::SetSettingsFileOverride(bad);
    // The override is looked up on each request, so it also applies to a Form9 that already
    // exists.
    EXPECT_EQ(TForm9::SettingsFileName(), bad);
    EXPECT_FALSE(Form9->WriteSettings());
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(SettingsGlue, DefaultFileLivesBesideTheProgramOrInTheUserFolder) {
    // An empty override means the default location. Only the end of the name is checked, since the
    // folder depends on where the test runs.
    TForm9::SetSettingsFileOverride(QString());
    const QString name = TForm9::SettingsFileName();
    EXPECT_TRUE(name.endsWith(QStringLiteral("/DvigatronByKvazir77.ini"))) << name.toStdString();
    TForm9::SetSettingsFileOverride(path);
    EXPECT_EQ(TForm9::SettingsFileName(), path);
}

TEST_F(SettingsGlue, MainWindowPlaceIsWindowOne) {
    // The main window is made first at start; the device folder is the run's empty one.
    Form1 = new TForm1;
    // Moved before Form9 is made, so the (0, 0) below shows that the constructor placed it.
    Form1->move(33, 44);
    Form9 = new TForm9;
    EXPECT_EQ(Form1->pos(), QPoint(0, 0)) << "no file: top left corner";
    Form1->move(321, 123);
    ASSERT_TRUE(Form9->WriteSettings());
    Form1->move(0, 0);
    Form9->ReadSettings();
    EXPECT_EQ(Form1->pos(), QPoint(321, 123));
    delete Form9;
    // Both pointers are cleared because TearDown deletes Form9 again, and a stale pointer would be
    // freed twice.
    Form9 = nullptr;
    delete Form1;
    Form1 = nullptr;
}
