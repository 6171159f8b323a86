#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/ini_file.h"
#include "settings/option_menu.h"
#include "settings/settings_file.h"
#include "settings/startup.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kestrel-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "kestrel.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeFile(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string fileText() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string file_;
};

}  // namespace

TEST_F(SettingsTest, AbsentValuesReadAsUnknown) {
    EXPECT_EQ(ReadSetting(file_, kIniSection, "View"), "unknown");  // no file
    writeFile("[OTHER]\nView=-1\n[OPTIONS]\nFindDb=\nLabels = -1 \n");
    EXPECT_EQ(ReadSetting(file_, kIniSection, "View"), "unknown");    // other section
    EXPECT_EQ(ReadSetting(file_, kIniSection, "FindDb"), "unknown");  // empty value
    EXPECT_EQ(ReadSetting(file_, kIniSection, "Labels"), "-1");
    EXPECT_EQ(ReadSetting(file_, "options", "LABELS"), "-1");  // names ignore case
}

TEST_F(SettingsTest, LongValuesAreCutTo254Characters) {
    WriteSetting(file_, kIniSection, "Path", std::string(300, 'x'));
    EXPECT_EQ(ReadSetting(file_, kIniSection, "Path"), std::string(254, 'x'));
}

TEST_F(SettingsTest, WritingKeepsOtherLinesAndReplacesTheKeyInPlace) {
    writeFile("; kept\n[Other]\nA=1\n\n[options]\nview=-1\nFindDb=-1\n\n[Last]\nB=2\n");
    WriteSetting(file_, kIniSection, "View", " 0");
    WriteSetting(file_, kIniSection, "Drive", "/");
    EXPECT_EQ(fileText(),
              "; kept\n[Other]\nA=1\n\n[options]\nView= 0\nFindDb=-1\nDrive=/\n\n[Last]\nB=2\n");
    EXPECT_EQ(iniRead(file_, "Last", "B"), "2");
}

TEST_F(SettingsTest, WritingCreatesTheFolderAndTheSection) {
    const std::string nested = (dir_ / "config" / "kestrel.ini").string();
    WriteSetting(nested, kIniSection, "Labels", "-1");
    EXPECT_EQ(ReadSetting(nested, kIniSection, "Labels"), "-1");
}

TEST_F(SettingsTest, FileLivesInTheUsersConfigFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/some/config", 1);
    EXPECT_EQ(settingsFilePath(), "/some/config/kestrel.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(settingsFilePath(), std::string(std::getenv("HOME")) + "/.config/kestrel.ini");
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, MissingFileGivesTheDesignTimeOptions) {
    State state;
    OptionMenu menu;
    const BrowserPosition position = loadSettings(file_, state, menu);
    EXPECT_FALSE(position.drive);
    EXPECT_FALSE(position.path);
    EXPECT_EQ(state.HighSpeed, 0);
    EXPECT_EQ(state.FindDb, -1);
    EXPECT_EQ(state.View, -1);
    EXPECT_EQ(state.DataType, 1);
    EXPECT_FALSE(state.Save);
    EXPECT_EQ(state.UseTIASM, 1);
    EXPECT_EQ(state.Equates, -1);
    EXPECT_EQ(state.Equates82, -1);
    EXPECT_EQ(state.Equates83p, -1);
    EXPECT_EQ(state.FindStrings, -1);
    EXPECT_EQ(state.Labels, -1);
    const OptionMenu design;
    for (MenuCommand c : kMenuCommands)
        EXPECT_EQ(menuTick(menu, c), menuTick(design, c))
            << menuCommandName(c);
    EXPECT_TRUE(menu.findstringsEnabled);
    EXPECT_TRUE(menu.equateTablesEnabled);
    EXPECT_FALSE(menu.text4Enabled);
}

TEST_F(SettingsTest, WrittenSettingsReadBackTheSame) {
    State state;
    OptionMenu menu;
    loadSettings(file_, state, menu);
    for (MenuCommand c : {MenuCommand::high, MenuCommand::finddb, MenuCommand::view,
                          MenuCommand::save, MenuCommand::usesquish, MenuCommand::noequates,
                          MenuCommand::noequates82, MenuCommand::labs, MenuCommand::dataasb,
                          MenuCommand::syscalls})
        runMenuCommand(c, state, menu);
    saveSettings(file_, state, menu, "/", "/home/user/progs");

    EXPECT_EQ(fileText(),
              "[OPTIONS]\nHighSpeed=-1\nFindDb= 0\nView= 0\nSave=True\nUseTIASM= 0\n"
              "Equates= 0\nEquates82= 0\nEquates83p=-1\nLabels= 0\nFindStrings=-1\n"
              "Drive=/\nPath=/home/user/progs\nDataType= 3\nSysCalls=-1\n");

    State again;
    OptionMenu menuAgain;
    const BrowserPosition position = loadSettings(file_, again, menuAgain);
    EXPECT_EQ(position.drive, "/");
    EXPECT_EQ(position.path, "/home/user/progs");
    for (MenuCommand c : kMenuCommands)
        EXPECT_EQ(menuTick(menuAgain, c), menuTick(menu, c)) << menuCommandName(c);
    EXPECT_EQ(menuAgain.findstringsEnabled, menu.findstringsEnabled);
    EXPECT_EQ(menuAgain.equateTablesEnabled, menu.equateTablesEnabled);
    EXPECT_EQ(menuAgain.text4Enabled, menu.text4Enabled);
    EXPECT_EQ(again.HighSpeed, state.HighSpeed);
    EXPECT_EQ(again.FindDb, state.FindDb);
    EXPECT_EQ(again.View, state.View);
    EXPECT_EQ(again.Save, state.Save);
    EXPECT_EQ(again.UseTIASM, state.UseTIASM);
    EXPECT_EQ(again.Equates, state.Equates);
    EXPECT_EQ(again.Equates82, state.Equates82);
    EXPECT_EQ(again.Equates83p, state.Equates83p);
    EXPECT_EQ(again.Labels, state.Labels);
    EXPECT_EQ(again.FindStrings, state.FindStrings);
    EXPECT_EQ(again.DataType, state.DataType);
    EXPECT_EQ(again.SysCalls, kOn);
}

// One stored key and what the start makes of it.
struct StoredCase {
    const char* line;
    void (*check)(const State&, const OptionMenu&);
};

TEST_F(SettingsTest, StoredValuesAreReadByTheirOwnRules) {
    const StoredCase cases[] = {
        {"FindDb=5",
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.finddb);
             EXPECT_EQ(s.FindDb, 5);  // ticked, yet not exactly on
             EXPECT_TRUE(m.findstringsEnabled);
         }},
        {"FindDb= 0",
         [](const State& s, const OptionMenu& m) {
             EXPECT_FALSE(m.finddb);
             EXPECT_EQ(s.FindDb, 0);
             EXPECT_FALSE(m.findstringsEnabled);
             EXPECT_TRUE(m.findstrings);
         }},
        {"findDB=x",  // not a number: absent
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.finddb);
             EXPECT_EQ(s.FindDb, -1);
         }},
        {"View=1",  // only -1 is on
         [](const State& s, const OptionMenu& m) {
             EXPECT_FALSE(m.view);
             EXPECT_EQ(s.View, 0);
         }},
        {"HighSpeed=3",
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.high);
             EXPECT_EQ(s.HighSpeed, 3);
         }},
        {"HighSpeed=99999",  // beyond 16 bits: absent
         [](const State& s, const OptionMenu& m) {
             EXPECT_FALSE(m.high);
             EXPECT_EQ(s.HighSpeed, 0);
         }},
        {"DataType=4",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.DataType, 0);
             EXPECT_TRUE(m.dataash);
             EXPECT_FALSE(m.dataasd || m.dataasb);
         }},
        {"DataType= 2",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.DataType, 2);
             EXPECT_TRUE(m.dataasd);
             EXPECT_FALSE(m.dataash || m.dataasb);
         }},
        {"Save=False",
         [](const State& s, const OptionMenu& m) {
             EXPECT_FALSE(m.save || s.Save || m.text4Enabled);
         }},
        {"Save=true",
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.save && s.Save && m.text4Enabled);
         }},
        {"Save=-1",
         [](const State&, const OptionMenu& m) { EXPECT_TRUE(m.save && m.text4Enabled); }},
        {"Save=",  // empty: absent
         [](const State&, const OptionMenu& m) { EXPECT_FALSE(m.save); }},
        {"UseTIASM= 0",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.UseTIASM, 0);
             EXPECT_TRUE(m.usesquish);
             EXPECT_FALSE(m.useti);
         }},
        {"Equates= 0",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.Equates, 0);
             EXPECT_TRUE(m.noequates);
             EXPECT_FALSE(m.equateTablesEnabled);
             EXPECT_TRUE(m.useti);  // keeps its tick while greyed
         }},
        {"Equates82= 0",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.Equates82, 0);
             EXPECT_TRUE(m.noequates82);
             EXPECT_FALSE(m.useti82);
         }},
        {"Equates83p=2",
         [](const State& s, const OptionMenu& m) {
             EXPECT_EQ(s.Equates83p, 2);
             EXPECT_TRUE(m.useti83p);
             EXPECT_FALSE(m.noequates83p);
         }},
        {"FindStrings=7",
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.findstrings);
             EXPECT_EQ(s.FindStrings, -1);  // set from the tick
         }},
        {"Labels= 0",
         [](const State& s, const OptionMenu& m) {
             EXPECT_FALSE(m.labs);
             EXPECT_EQ(s.Labels, 0);
         }},
        {"Labels=unknown",  // literally "unknown": absent
         [](const State& s, const OptionMenu& m) {
             EXPECT_TRUE(m.labs);
             EXPECT_EQ(s.Labels, -1);
         }},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(std::string("[OPTIONS]\n") + c.line + "\n");
        State state;
        OptionMenu menu;
        loadSettings(file_, state, menu);
        c.check(state, menu);
    }
}

TEST_F(SettingsTest, StartStoresTheBrowserPosition) {
    storeBrowserPosition(file_, "/media/usb", "/media/usb/games");
    EXPECT_EQ(fileText(), "[OPTIONS]\nDrive=/media/usb\nPath=/media/usb/games\n");
}

TEST(OptionMenuTest, ChoicesIgnoreAClickOnTheTickedItem) {
    State state;
    state.UseTIASM = 1;
    state.Equates82 = 5;
    OptionMenu menu;
    const OptionMenu before = menu;
    runMenuCommand(MenuCommand::useti, state, menu);
    runMenuCommand(MenuCommand::useti82, state, menu);
    runMenuCommand(MenuCommand::dataash, state, menu);
    EXPECT_EQ(state.UseTIASM, 1);
    EXPECT_EQ(state.Equates82, 5);
    EXPECT_EQ(state.DataType, 1);
    for (MenuCommand c : kMenuCommands)
        EXPECT_EQ(menuTick(menu, c), menuTick(before, c));
}

TEST(OptionMenuTest, MenuCommandsFollowTheOptionRules) {
    State state;
    state.FindDb = state.FindStrings = state.Equates = kOn;
    state.HighSpeed = 5;
    state.YieldCount = 42;
    state.UseTIASM = 1;
    OptionMenu menu;

    runMenuCommand(MenuCommand::high, state, menu);
    EXPECT_TRUE(menu.high);
    EXPECT_EQ(state.HighSpeed, -6);  // the flag is complemented, whatever it held
    EXPECT_EQ(state.YieldCount, 0);

    runMenuCommand(MenuCommand::finddb, state, menu);
    EXPECT_FALSE(menu.finddb);
    EXPECT_FALSE(menu.findstringsEnabled);
    EXPECT_TRUE(menu.findstrings);
    EXPECT_EQ(state.FindStrings, -1);
    runMenuCommand(MenuCommand::finddb, state, menu);
    EXPECT_TRUE(menu.findstringsEnabled);

    runMenuCommand(MenuCommand::noequates, state, menu);
    EXPECT_TRUE(menu.noequates);
    EXPECT_FALSE(menu.equateTablesEnabled);
    EXPECT_EQ(state.Equates, 0);
    EXPECT_EQ(state.UseTIASM, 1);
    runMenuCommand(MenuCommand::noequates, state, menu);
    EXPECT_FALSE(menu.noequates);
    EXPECT_TRUE(menu.equateTablesEnabled);
    EXPECT_EQ(state.Equates, -1);

    runMenuCommand(MenuCommand::usesquish, state, menu);
    EXPECT_TRUE(menu.usesquish);
    EXPECT_FALSE(menu.useti);
    EXPECT_EQ(state.UseTIASM, 0);

    runMenuCommand(MenuCommand::dataasd, state, menu);
    EXPECT_EQ(state.DataType, 2);
    EXPECT_TRUE(menu.dataasd && !menu.dataash && !menu.dataasb);

    runMenuCommand(MenuCommand::noequates83p, state, menu);
    EXPECT_EQ(state.Equates83p, 0);
    EXPECT_TRUE(menu.noequates83p && !menu.useti83p);

    runMenuCommand(MenuCommand::labs, state, menu);
    EXPECT_EQ(state.Labels, 0);
    EXPECT_FALSE(menu.labs);

    runMenuCommand(MenuCommand::save, state, menu);
    EXPECT_TRUE(menu.save && state.Save && menu.text4Enabled);
}
