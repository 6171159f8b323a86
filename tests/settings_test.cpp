/*
 * These tests check the settings layer against a real file in a temporary folder of its own for
 * each test. IniFile::read takes a file's text once, set and value work on that copy, and write
 * puts it back on disk, following symlinks and keeping the file's other lines and its permissions.
 * loadSettings turns the [OPTIONS] keys into an OptionMenu's ticks and returns the browser
 * position, runOptionsOf derives RunOptions from those ticks, and storeSettings writes them back.
 * Menu clicks go through clickItem on items looked up by name. Window places, the viewer size and
 * recent files have their own readers and store functions on the same IniFile.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "settings/option_menu.h"
#include "settings/recent_files.h"
#include "settings/settings_file.h"
#include "settings/startup.h"
#include "settings/window_places.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The folder name joins gtest's random seed and the test's name, so tests running at the same
    // time do not share a folder. remove_all first clears anything left by an earlier run that
    // stopped before TearDown.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kestrel-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "kestrel.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The file is written in binary, so each "\n" stays one byte and the exact comparisons in
    // fileText hold on every platform.
    void writeFile(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    // Exit's option keys, stored and written as one.
    void save(const OptionMenu& menu, const std::string& drive, const std::string& path) {
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on
        // after a failed write and reports its own mismatches.
        IniFile settings = IniFile::read(file_);
        storeSettings(settings, menu, drive, path);
        ASSERT_TRUE(settings.write());
    }
    // One key read from, or written into, the file as it is on disk.
    static std::string readSetting(const std::string& file, const std::string& section, const std::string& key) {
        // ReadSetting gives the text "unknown" for a key that is missing, empty or in another
        // section. The tests below compare against that text.
        return ReadSetting(IniFile::read(file), section, key);
    }
    // Keys always go into kIniSection. The bool from write is returned, but the callers here do
    // not check it and rely on reading the file back instead.
    static bool writeSetting(const std::string& file, const std::string& key, const std::string& value) {
        IniFile settings = IniFile::read(file);
        settings.set(kIniSection, key, value);
        return settings.write();
    }
    // The file is read in binary, so line endings are compared exactly as write produced them.
    std::string fileText() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string file_;
};

// The window's clicks and looks, by the names of its items.
void click(OptionMenu& menu, std::string_view item) { clickItem(optionMenuItem(item), menu); }
// Items are looked up by their short lower-case names, such as "finddb", through optionMenuItem.
// ticked and enabled read the menu's state and change nothing.
bool ticked(const OptionMenu& menu, std::string_view item) { return itemTicked(menu, optionMenuItem(item)); }
bool enabled(const OptionMenu& menu, std::string_view item) { return itemEnabled(menu, optionMenuItem(item)); }

}  // namespace

// Surrounding spaces are trimmed from values, so "Labels = -1 " reads as "-1". Section and key
// names match without regard to case.
TEST_F(SettingsTest, AbsentValuesReadAsUnknown) {
    EXPECT_EQ(readSetting(file_, kIniSection, "View"), "unknown");  // no file
    writeFile("[OTHER]\nView=-1\n[OPTIONS]\nFindDb=\nLabels = -1 \n");
    EXPECT_EQ(readSetting(file_, kIniSection, "View"), "unknown");    // other section
    EXPECT_EQ(readSetting(file_, kIniSection, "FindDb"), "unknown");  // empty value
    EXPECT_EQ(readSetting(file_, kIniSection, "Labels"), "-1");
    EXPECT_EQ(readSetting(file_, "options", "LABELS"), "-1");  // names ignore case
}

// A 300-character value comes back as its first 254 characters.
TEST_F(SettingsTest, LongValuesAreCutTo254Characters) {
    writeSetting(file_, "Path", std::string(300, 'x'));
    EXPECT_EQ(readSetting(file_, kIniSection, "Path"), std::string(254, 'x'));
}

// A key that already exists is replaced on its own line with the spelling that was written ("view"
// becomes "View"), while the section header keeps its own case. A new key, here Drive, goes at the
// end of its section, before the blank line. The comment line and the other sections stay as they
// were.
TEST_F(SettingsTest, WritingKeepsOtherLinesAndReplacesTheKeyInPlace) {
    writeFile("; kept\n[Other]\nA=1\n\n[options]\nview=-1\nFindDb=-1\n\n[Last]\nB=2\n");
    writeSetting(file_, "View", " 0");
    writeSetting(file_, "Drive", "/");
    EXPECT_EQ(fileText(),
              "; kept\n[Other]\nA=1\n\n[options]\nView= 0\nFindDb=-1\nDrive=/\n\n[Last]\nB=2\n");
    EXPECT_EQ(IniFile::read(file_).value("Last", "B"), "2");
}

// The config folder does not exist yet, and write creates it.
TEST_F(SettingsTest, WritingCreatesTheFolderAndTheSection) {
    const std::string nested = (dir_ / "config" / "kestrel.ini").string();
    writeSetting(nested, "Labels", "-1");
    EXPECT_EQ(readSetting(nested, kIniSection, "Labels"), "-1");
}

// XDG_CONFIG_HOME is used only when it is an absolute path. A relative value falls back to HOME
// plus "/.config". The variable is put back, or removed, afterwards, so later tests in this
// process see the environment they started with.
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

// With no file, loadSettings changes no tick and leaves drive and path empty. Every item is
// compared with a freshly built OptionMenu, so a new item is covered without editing this test.
TEST_F(SettingsTest, MissingFileGivesTheDesignTimeOptions) {
    OptionMenu menu;
    const BrowserPosition position = loadSettings(IniFile::read(file_), menu);
    EXPECT_FALSE(position.drive);
    EXPECT_FALSE(position.path);
    const OptionMenu design;
    for (OptionMenuItem item : optionMenuItems())
        EXPECT_EQ(itemTicked(menu, item), itemTicked(design, item)) << item.item->name;
    EXPECT_TRUE(enabled(menu, "findstrings"));
    EXPECT_TRUE(enabled(menu, "useti"));
    EXPECT_FALSE(menu.unsquishedNameEnabled);

    EXPECT_FALSE(ticked(menu, "high"));
    // These are the run options that follow from the ticks of a new menu.
    const RunOptions o = runOptionsOf(menu);
    EXPECT_TRUE(o.disassembly.findData);
    EXPECT_TRUE(o.showViewer);
    EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Hex);
    EXPECT_FALSE(o.saveUnsquished);
    EXPECT_EQ(o.ti83Equates, Ti83Equates::TiAsm);
    EXPECT_TRUE(o.ti82Equates);
    EXPECT_TRUE(o.ti83PlusEquates);
    EXPECT_TRUE(o.disassembly.findStrings);
    EXPECT_TRUE(o.disassembly.labels);
    EXPECT_TRUE(o.disassembly.systemCalls);
    EXPECT_TRUE(o.disassembly.traceCode);
    EXPECT_TRUE(o.useSymbolFile);
}

TEST_F(SettingsTest, WrittenSettingsReadBackTheSame) {
    OptionMenu menu;
    // The file does not exist yet, so loading only starts the menu from its defaults. Each click
    // then flips one item, and "syntaxspasm" chooses spasm as the syntax.
    loadSettings(IniFile::read(file_), menu);
    for (const char* item : {"high", "finddb", "view", "save", "usesquish", "noequates", "noequates82", "labs",
                             "dataasb", "syscalls", "trace", "symfile", "syntaxspasm"})
        click(menu, item);
    save(menu, "/", "/home/user/progs");

    // Keys come out in a fixed order in a single [OPTIONS] section. Numbers keep a sign slot ("
    // 0", "-1"), Save is the word True or False, DataType 3 stands for the binary choice, and
    // Drive and Path sit between FindStrings and DataType.
    EXPECT_EQ(fileText(),
              "[OPTIONS]\nHighSpeed=-1\nFindDb= 0\nView= 0\nSave=True\nUseTIASM= 0\n"
              "Equates= 0\nEquates82= 0\nEquates83p=-1\nLabels= 0\nFindStrings=-1\n"
              "Drive=/\nPath=/home/user/progs\nDataType= 3\nSysCalls= 0\nTraceCode= 0\n"
              "SymbolFile= 0\nSourceSyntax=spasm\nSourceReferences= 0\n");

    OptionMenu again;
    // Reading the written file into a new menu must restore every tick, both greyed states and the
    // unsquished-name flag exactly.
    const BrowserPosition position = loadSettings(IniFile::read(file_), again);
    EXPECT_EQ(position.drive, "/");
    EXPECT_EQ(position.path, "/home/user/progs");
    for (OptionMenuItem item : optionMenuItems())
        EXPECT_EQ(itemTicked(again, item), itemTicked(menu, item)) << item.item->name;
    EXPECT_EQ(enabled(again, "findstrings"), enabled(menu, "findstrings"));
    EXPECT_EQ(enabled(again, "useti"), enabled(menu, "useti"));
    EXPECT_EQ(again.unsquishedNameEnabled, menu.unsquishedNameEnabled);

    EXPECT_TRUE(ticked(again, "high"));
    const RunOptions o = runOptionsOf(again);
    EXPECT_FALSE(o.disassembly.findData);
    EXPECT_FALSE(o.showViewer);
    EXPECT_TRUE(o.saveUnsquished);
    // noequates and usesquish are both clicked above. runOptionsOf gives None, so the no-equates
    // tick takes precedence over the chosen equates file.
    EXPECT_EQ(o.ti83Equates, Ti83Equates::None);  // None wins over the Squish tick
    EXPECT_FALSE(o.ti82Equates);
    EXPECT_TRUE(o.ti83PlusEquates);
    EXPECT_EQ(o.syntax, SourceSyntax::Spasm);
    EXPECT_FALSE(o.disassembly.labels);
    EXPECT_TRUE(o.disassembly.findStrings);
    EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Binary);
    EXPECT_FALSE(o.disassembly.systemCalls);
    EXPECT_FALSE(o.useSymbolFile);
}

// One stored key, what the start makes of it, and the line Exit writes back.
struct StoredCase {
    const char* line;
    const char* writtenBack;  // a line of the written file
    // check receives the loaded menu and the run options derived from it, so that ticks, greyed
    // states and the options can each be asserted.
    void (*check)(const OptionMenu&, const RunOptions&);
};

// The cases show different rules per key. Most numeric keys count any nonzero number as on
// (FindDb=5), but View is on only for -1. A key that is empty, not a number, beyond 16 bits or
// literally "unknown" counts as absent and takes its default. DataType 1, 2 and 3 choose a format,
// any other number keeps the Hex tick with plain digits, and Save takes the words true or -1.
TEST_F(SettingsTest, StoredValuesAreReadByTheirOwnRules) {
    const StoredCase cases[] = {
        {"FindDb=5", "FindDb=-1",  // ticked, so on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "finddb"));
             EXPECT_TRUE(o.disassembly.findData);
             EXPECT_TRUE(enabled(m, "findstrings"));
         }},
        {"FindDb= 0", "FindDb= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "finddb"));
             EXPECT_FALSE(o.disassembly.findData);
             EXPECT_FALSE(enabled(m, "findstrings"));
             EXPECT_TRUE(ticked(m, "findstrings"));
         }},
        {"findDB=x", "FindDb=-1",  // not a number: absent
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "finddb"));
             EXPECT_TRUE(o.disassembly.findData);
         }},
        {"View=1", "View= 0",  // only -1 is on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "view"));
             EXPECT_FALSE(o.showViewer);
         }},
        {"View=yes", "View= 0",  // not -1 either
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "view"));
             EXPECT_FALSE(o.showViewer);
         }},
        {"View=", "View=-1",  // empty: absent, so on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "view"));
             EXPECT_TRUE(o.showViewer);
         }},
        {"HighSpeed=3", "HighSpeed=-1",
         [](const OptionMenu& m, const RunOptions&) { EXPECT_TRUE(ticked(m, "high")); }},
        {"HighSpeed=99999", "HighSpeed= 0",  // beyond 16 bits: absent
         [](const OptionMenu& m, const RunOptions&) { EXPECT_FALSE(ticked(m, "high")); }},
        {"DataType=4", "DataType= 0",  // Hex keeps its tick, bytes are plain digits
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "dataash"));
             EXPECT_FALSE(ticked(m, "dataasd") || ticked(m, "dataasb"));
             EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Digits);
         }},
        {"DataType=abc", "DataType= 0",  // no number: a value other than 1, 2, 3
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "dataash"));
             EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Digits);
         }},
        {"DataType=unknown", "DataType= 1",  // absent: Hex
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "dataash"));
             EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Hex);
         }},
        {"DataType= 2", "DataType= 2",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "dataasd"));
             EXPECT_FALSE(ticked(m, "dataash") || ticked(m, "dataasb"));
             EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Decimal);
         }},
        {"Save=False", "Save=False",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "save") || o.saveUnsquished || m.unsquishedNameEnabled);
         }},
        {"Save=true", "Save=True",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "save") && o.saveUnsquished && m.unsquishedNameEnabled);
         }},
        {"Save=-1", "Save=True",
         [](const OptionMenu& m, const RunOptions&) { EXPECT_TRUE(ticked(m, "save") && m.unsquishedNameEnabled); }},
        {"Save=", "Save=False",  // empty: absent
         [](const OptionMenu& m, const RunOptions&) { EXPECT_FALSE(ticked(m, "save")); }},
        {"UseTIASM= 0", "UseTIASM= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "usesquish"));
             EXPECT_FALSE(ticked(m, "useti"));
             EXPECT_EQ(o.ti83Equates, Ti83Equates::Squish);
         }},
        {"UseTIASM=5", "UseTIASM= 1",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "useti"));
             EXPECT_EQ(o.ti83Equates, Ti83Equates::TiAsm);
         }},
        {"Equates= 0", "Equates= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "noequates"));
             EXPECT_FALSE(enabled(m, "useti"));
             EXPECT_TRUE(ticked(m, "useti"));  // keeps its tick while greyed
             EXPECT_EQ(o.ti83Equates, Ti83Equates::None);
         }},
        {"Equates82= 0", "Equates82= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "noequates82"));
             EXPECT_FALSE(ticked(m, "useti82"));
             EXPECT_FALSE(o.ti82Equates);
         }},
        {"Equates83p=2", "Equates83p=-1",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "useti83p"));
             EXPECT_FALSE(ticked(m, "noequates83p"));
             EXPECT_TRUE(o.ti83PlusEquates);
         }},
        {"FindStrings=7", "FindStrings=-1",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "findstrings"));
             EXPECT_TRUE(o.disassembly.findStrings);
         }},
        {"Labels= 0", "Labels= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "labs"));
             EXPECT_FALSE(o.disassembly.labels);
         }},
        {"Labels=unknown", "Labels=-1",  // literally "unknown": absent
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "labs"));
             EXPECT_TRUE(o.disassembly.labels);
         }},
        {"SysCalls=9", "SysCalls=-1",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "syscalls"));
             EXPECT_TRUE(o.disassembly.systemCalls);
         }},
        {"SysCalls= 0", "SysCalls= 0",  // a file that turned it off keeps it off
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "syscalls"));
             EXPECT_FALSE(o.disassembly.systemCalls);
         }},
        {"SysCalls=unknown", "SysCalls=-1",  // absent: on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "syscalls"));
             EXPECT_TRUE(o.disassembly.systemCalls);
         }},
        {"TraceCode=unknown", "TraceCode=-1",  // absent: on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "trace"));
             EXPECT_TRUE(o.disassembly.traceCode);
         }},
        {"TraceCode= 0", "TraceCode= 0",  // a file that turned it off keeps it off
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "trace"));
             EXPECT_FALSE(o.disassembly.traceCode);
         }},
        {"TraceCode=-1", "TraceCode=-1",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "trace"));
             EXPECT_TRUE(o.disassembly.traceCode);
         }},
        {"SymbolFile=unknown", "SymbolFile=-1",  // absent: on
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "symfile"));
             EXPECT_TRUE(o.useSymbolFile);
         }},
        {"SymbolFile= 0", "SymbolFile= 0",
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_FALSE(ticked(m, "symfile"));
             EXPECT_FALSE(o.useSymbolFile);
         }},
        {"SymbolFile=x", "SymbolFile=-1",  // not a number: absent
         [](const OptionMenu& m, const RunOptions& o) {
             EXPECT_TRUE(ticked(m, "symfile"));
             EXPECT_TRUE(o.useSymbolFile);
         }},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a file that holds only its one line, so no other key can affect
        // the result.
        writeFile(std::string("[OPTIONS]\n") + c.line + "\n");
        OptionMenu menu;
        loadSettings(IniFile::read(file_), menu);
        c.check(menu, runOptionsOf(menu));
        // The file is deleted before saving, so the written file holds only what storeSettings
        // puts there. The search wraps the expected line in "\n" on both sides, so "FindDb=-1"
        // cannot match the end of a longer key.
        fs::remove(file_);
        save(menu, "/", "/");
        EXPECT_NE(fileText().find(std::string("\n") + c.writtenBack + "\n"), std::string::npos) << fileText();
    }
}

TEST_F(SettingsTest, WritingFollowsALinkToTheFileItNames) {
    // The settings file as a link into a folder of kept files, the way
    // people share one settings file between machines.
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it points to
        bool absolute;  // the links hold whole paths
        bool targetExists;
    };
    const LinkCase cases[] = {
        {"absolute", {{"kestrel.ini", "kept/real.ini"}}, true, true},
        {"relative", {{"kestrel.ini", "kept/real.ini"}}, false, true},
        {"a chain", {{"kestrel.ini", "hop.ini"}, {"hop.ini", "kept/real.ini"}}, false, true},
        {"to nothing yet", {{"kestrel.ini", "kept/real.ini"}}, false, false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt empty for each case, because create_symlink throws if the link's
        // path already exists from the previous case.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "kept");
        const fs::path real = dir_ / "kept" / "real.ini";
        if (c.targetExists) {
            std::ofstream(real) << "[OPTIONS]\nLabels= 0\n";
            // The target gets owner-only permissions, so the check below can tell whether writing
            // kept them or fell back to new-file defaults.
            fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
        }
        // Relative link targets resolve from the link's own folder, dir_. In the chain case,
        // kestrel.ini points to hop.ini, which points to kept/real.ini.
        for (const auto& [link, to] : c.links) fs::create_symlink(c.absolute ? dir_ / to : fs::path(to), dir_ / link);
        // Writing through the link must update real.ini and leave every link in place as a link.
        // In the "to nothing yet" case, real.ini is created at the link's target.
        writeSetting(file_, "View", "-1");
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
        ASSERT_TRUE(fs::is_regular_file(real));
        EXPECT_EQ(readSetting(real.string(), kIniSection, "View"), "-1");
        EXPECT_EQ(readSetting(file_, kIniSection, "View"), "-1");
        if (c.targetExists) {
            EXPECT_EQ(readSetting(real.string(), kIniSection, "Labels"), "0");  // its other keys kept
            EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        // No "kestrel.ini.new" may be left beside the link after writing.
        EXPECT_FALSE(fs::exists(dir_ / "kestrel.ini.new"));
    }
}

// A window place needs exactly four integers, with spaces allowed around each one, a nonzero width
// and values within 16 bits. A viewer size needs two numbers, and a negative width is rejected.
// Anything else reads as no value.
TEST_F(SettingsTest, WindowPlacesAreReadOnlyWhenWhole) {
    struct PlaceCase {
        const char* stored;
        std::optional<std::array<int, 4>> place;
    };
    const PlaceCase places[] = {
        {"WindowPlace=10,20,600,300", std::array{10, 20, 600, 300}},
        {"WindowPlace= -5 , 7 ,600, 300", std::array{-5, 7, 600, 300}},
        {"WindowPlace=1,2,3", std::nullopt},
        {"WindowPlace=1,2,3,4,5", std::nullopt},
        {"WindowPlace=a,b,c,d", std::nullopt},
        {"WindowPlace=1,2,0,300", std::nullopt},      // no width
        {"WindowPlace=1,2,99999,300", std::nullopt},  // beyond 16 bits
        {"WindowPlace=", std::nullopt},
    };
    for (const PlaceCase& c : places) {
        SCOPED_TRACE(c.stored);
        writeFile(std::string("[OPTIONS]\n") + c.stored + "\n");
        const auto place = readWindowPlace(IniFile::read(file_));
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (place) {
            const std::array got{place->left, place->top, place->size.width, place->size.height};
            EXPECT_EQ(got, *c.place);
        }
    }
    const std::pair<const char*, std::optional<std::pair<int, int>>> sizes[] = {
        {"ViewerSize=640,480", std::pair{640, 480}},
        {"ViewerSize=640", std::nullopt},
        {"ViewerSize=-1,480", std::nullopt},
    };
    for (const auto& [stored, size] : sizes) {
        SCOPED_TRACE(stored);
        writeFile(std::string("[OPTIONS]\n") + stored + "\n");
        const auto read = readViewerSize(IniFile::read(file_));
        ASSERT_EQ(read.has_value(), size.has_value());
        if (read) { EXPECT_EQ(std::pair(read->width, read->height), *size); }
    }

    fs::remove(file_);
    IniFile settings = IniFile::read(file_);
    // storeWindowPlaces writes the place, the viewer size and Maximized=-1. Reading the place back
    // carries the maximized flag with it.
    storeWindowPlaces(settings, {-8, 40, {700, 320}, true}, {900, 600});
    ASSERT_TRUE(settings.write());
    EXPECT_EQ(fileText(), "[OPTIONS]\nWindowPlace=-8,40,700,320\nViewerSize=900,600\nMaximized=-1\n");
    const auto place = readWindowPlace(IniFile::read(file_));
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->maximized);
    EXPECT_EQ((std::array{place->left, place->top, place->size.width, place->size.height}),
              (std::array{-8, 40, 700, 320}));
    EXPECT_EQ(readViewerSize(IniFile::read(file_))->width, 900);
}

// addRecentFile puts each path first, moves a repeat to the front and keeps four. Tracing the
// calls: [a], [b,a], [c,b,a], a again gives [a,c,b], d gives [d,a,c,b], and e gives [e,d,a,c],
// dropping b.
TEST_F(SettingsTest, RecentFilesAreNewestFirstWithoutRepeats) {
    std::vector<std::string> recent;
    for (const char* path : {"/a.8xp", "/b.83p", "/c.82p", "/a.8xp", "/d.8xp", "/e.8xp"}) addRecentFile(recent, path);
    EXPECT_EQ(recent, (std::vector<std::string>{"/e.8xp", "/d.8xp", "/a.8xp", "/c.82p"}));
    IniFile settings = IniFile::read(file_);
    storeRecentFiles(settings, recent);
    ASSERT_TRUE(settings.write());
    EXPECT_EQ(readRecentFiles(IniFile::read(file_)), recent);
    // A shorter list empties the places it no longer fills.
    fs::remove(file_);
    IniFile shorter = IniFile::read(file_);
    storeRecentFiles(shorter, {"/games/x y.8xp"});
    ASSERT_TRUE(shorter.write());
    EXPECT_EQ(fileText(), "[OPTIONS]\nRecent1=/games/x y.8xp\nRecent2=\nRecent3=\nRecent4=\n");
    EXPECT_EQ(readRecentFiles(IniFile::read(file_)), (std::vector<std::string>{"/games/x y.8xp"}));
}

TEST_F(SettingsTest, StartStoresTheBrowserPosition) {
    IniFile settings = IniFile::read(file_);
    storeBrowserPosition(settings, "/media/usb", "/media/usb/games");
    ASSERT_TRUE(settings.write());
    EXPECT_EQ(fileText(), "[OPTIONS]\nDrive=/media/usb\nPath=/media/usb/games\n");
}

// Exit stores eighteen keys: the file is read once before them and written
// once after them, the reader's own lines kept.
TEST_F(SettingsTest, ExitsKeysAreOneReadAndOneWrite) {
    // After the file has been read, its text on disk is replaced. Nothing is written until write,
    // which then overwrites that text with the copy held in memory. Labels is replaced in place,
    // Old is kept, the new keys follow at the end of [OPTIONS], and Maximized is written as 0 with
    // no sign slot.
    writeFile("; mine\n[OPTIONS]\nLabels= 0\nOld=1\n\n[Other]\nA=1\n");
    IniFile settings = IniFile::read(file_);
    writeFile("changed since");  // not read again
    OptionMenu menu;
    storeSettings(settings, menu, "/", "/home");
    storeWindowPlaces(settings, {1, 2, {600, 300}}, {640, 480});
    EXPECT_EQ(fileText(), "changed since");  // nothing written yet
    const auto before = fs::status(file_);
    ASSERT_TRUE(settings.write());
    EXPECT_EQ(fileText(),
              "; mine\n[OPTIONS]\nLabels=-1\nOld=1\nHighSpeed= 0\nFindDb=-1\nView=-1\nSave=False\n"
              "UseTIASM= 1\nEquates=-1\nEquates82=-1\nEquates83p=-1\nFindStrings=-1\nDrive=/\nPath=/home\n"
              "DataType= 1\nSysCalls=-1\nTraceCode=-1\nSymbolFile=-1\nSourceSyntax=tasm\n"
              "SourceReferences= 0\nWindowPlace=1,2,600,300\n"
              "ViewerSize=640,480\nMaximized=0\n\n[Other]\nA=1\n");
    // The write keeps the file's permissions and leaves no ".new" file behind.
    EXPECT_EQ(fs::status(file_).permissions(), before.permissions());
    EXPECT_FALSE(fs::exists(file_ + ".new"));
}

// For a choice item, clicking the one already ticked leaves every value as it was.
TEST(OptionMenuTest, ChoicesIgnoreAClickOnTheTickedItem) {
    OptionMenu menu;
    const OptionMenu before = menu;
    click(menu, "useti");
    click(menu, "useti82");
    click(menu, "dataash");
    EXPECT_EQ(menu.values, before.values);
    EXPECT_EQ(runOptionsOf(menu).ti83Equates, Ti83Equates::TiAsm);
    EXPECT_TRUE(runOptionsOf(menu).ti82Equates);
}

TEST(OptionMenuTest, ChoosingHexEndsPlainDigits) {
    OptionMenu menu;
    // A PrintDataAs value of 0 is the plain-digits state. The Hex item still shows ticked, yet a
    // click on it sets Hex, unlike the ticked choices in the test above.
    menu.values[OptionId::PrintDataAs] = 0;  // as a stored DataType of 4 leaves it
    EXPECT_TRUE(ticked(menu, "dataash"));
    EXPECT_EQ(runOptionsOf(menu).disassembly.dataFormat, DataFormat::Digits);
    click(menu, "dataash");
    EXPECT_TRUE(ticked(menu, "dataash"));
    EXPECT_EQ(runOptionsOf(menu).disassembly.dataFormat, DataFormat::Hex);
}

// The steps share one menu, so each one starts from the state the earlier clicks left.
TEST(OptionMenuTest, MenuCommandsFollowTheOptionRules) {
    OptionMenu menu;

    click(menu, "high");
    EXPECT_TRUE(ticked(menu, "high"));

    // Unticking finddb greys findstrings but keeps its tick, and findStrings stays true in the run
    // options.
    click(menu, "finddb");
    EXPECT_FALSE(ticked(menu, "finddb"));
    EXPECT_FALSE(enabled(menu, "findstrings"));
    EXPECT_TRUE(ticked(menu, "findstrings"));
    EXPECT_FALSE(runOptionsOf(menu).disassembly.findData);
    EXPECT_TRUE(runOptionsOf(menu).disassembly.findStrings);
    click(menu, "finddb");
    EXPECT_TRUE(enabled(menu, "findstrings"));

    // noequates greys useti and keeps its tick, and the equates become None. Unticking noequates
    // brings back TiAsm.
    click(menu, "noequates");
    EXPECT_TRUE(ticked(menu, "noequates"));
    EXPECT_FALSE(enabled(menu, "useti"));
    EXPECT_TRUE(ticked(menu, "useti"));
    EXPECT_EQ(runOptionsOf(menu).ti83Equates, Ti83Equates::None);
    click(menu, "noequates");
    EXPECT_FALSE(ticked(menu, "noequates"));
    EXPECT_TRUE(enabled(menu, "useti"));
    EXPECT_EQ(runOptionsOf(menu).ti83Equates, Ti83Equates::TiAsm);

    click(menu, "usesquish");
    EXPECT_TRUE(ticked(menu, "usesquish"));
    EXPECT_FALSE(ticked(menu, "useti"));
    EXPECT_EQ(runOptionsOf(menu).ti83Equates, Ti83Equates::Squish);

    click(menu, "dataasd");
    EXPECT_TRUE(ticked(menu, "dataasd") && !ticked(menu, "dataash") && !ticked(menu, "dataasb"));
    EXPECT_EQ(runOptionsOf(menu).disassembly.dataFormat, DataFormat::Decimal);

    click(menu, "noequates83p");
    EXPECT_TRUE(ticked(menu, "noequates83p") && !ticked(menu, "useti83p"));
    EXPECT_FALSE(runOptionsOf(menu).ti83PlusEquates);

    click(menu, "labs");
    EXPECT_FALSE(ticked(menu, "labs"));
    EXPECT_FALSE(runOptionsOf(menu).disassembly.labels);

    // Ticking save also enables the field for the unsquished file name.
    click(menu, "save");
    EXPECT_TRUE(ticked(menu, "save") && menu.unsquishedNameEnabled);
    EXPECT_TRUE(runOptionsOf(menu).saveUnsquished);

    click(menu, "symfile");
    EXPECT_FALSE(ticked(menu, "symfile"));
    EXPECT_FALSE(runOptionsOf(menu).useSymbolFile);
    click(menu, "symfile");
    EXPECT_TRUE(runOptionsOf(menu).useSymbolFile);
}
