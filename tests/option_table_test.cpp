// The option table, and the command line made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run/option_table.h"

using namespace kestrel;

namespace {

// What one call of parseOptions gave: whether it accepted the arguments, the CliOptions it filled
// in, and the error text it set when it refused them.
struct Parsed {
    bool ok;
    CliOptions options;
    std::string error;
};

// Calls parseOptions the way main would, with the program's name put in front as argv[0]; args is
// this function's own copy, so its strings live through the call.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kestrel-cli");
    std::vector<char*> argv;
    // data() gives a writable pointer into each string of args, so args must not grow or shrink
    // after this loop while argv is in use.
    for (std::string& arg : args) argv.push_back(arg.data());
    Parsed p;
    p.ok = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    return p;
}

}  // namespace

// A row added by copying another keeps the names the menus, the settings
// file and the command line find it by apart.
TEST(OptionTableTest, EveryNameKeyAndPlaceIsOnce) {
    // Each set catches a repeat: insert's second is false when the value is already there, and the
    // failing message names the row or item.
    std::set<std::string_view> items, keys;
    std::set<int> places;
    for (const OptionRow& row : optionTable()) {
        EXPECT_TRUE(keys.insert(row.key).second) << row.key;
        EXPECT_TRUE(places.insert(row.filePlace).second) << row.key;
        ASSERT_FALSE(row.items.empty()) << row.key;
        // A Switch row has exactly one item; a row of any other kind, being non-empty, must then
        // have two or more.
        EXPECT_EQ(row.kind == OptionKind::Switch, row.items.size() == 1) << row.key;
        for (const OptionItem& item : row.items) {
            EXPECT_TRUE(items.insert(item.name).second) << item.name;
            EXPECT_FALSE(item.tip.empty()) << item.name;
        }
        if (row.kind == OptionKind::Choice) {
            // Both starting values of a Choice row, the window's (designed) and the command
            // line's, must be the value of one of its items.
            for (int value : {row.designed, row.commandLine})
                EXPECT_TRUE(std::ranges::any_of(row.items, [&](const OptionItem& i) { return i.value == value; }))
                    << row.key;
        }
        for (const FlagForm& form : row.flags) EXPECT_TRUE(form.flag.starts_with("--")) << row.key;
    }
}

TEST(OptionTableTest, TheWindowAndTheCommandLineStartFromTheirDefaults) {
    // HighSpeed is the one setting checked here whose start differs: off for the window, on for
    // the command line.
    EXPECT_FALSE(designedValues().on(OptionId::HighSpeed));
    EXPECT_TRUE(commandLineValues().on(OptionId::HighSpeed));
    const RunOptions window = runOptionsFrom(designedValues());
    EXPECT_TRUE(window.showViewer);
    const RunOptions command = runOptionsFrom(commandLineValues());
    EXPECT_FALSE(command.showViewer);
    // Every setting checked in this loop starts the same for the window and the command line.
    for (const RunOptions& o : {window, command}) {
        EXPECT_EQ(o.disassembly.dataFormat, DataFormat::Hex);
        EXPECT_EQ(o.ti83Equates, Ti83Equates::TiAsm);
        EXPECT_TRUE(o.ti82Equates && o.ti83PlusEquates && o.useSymbolFile && o.disassembly.traceCode);
        EXPECT_EQ(o.syntax, SourceSyntax::Tasm);
    }
}

TEST(OptionTableTest, FlagsSetTheirOptionsTheLastOneWinning) {
    struct Case {
        std::vector<std::string> args;
        bool (*check)(const RunOptions&);
    };
    // Where a flag is given twice, as in the --no-syscalls then --syscalls case, the check holds
    // only if the later one decides.
    const Case cases[] = {
        {{"--data", "dec"}, [](const RunOptions& o) { return o.disassembly.dataFormat == DataFormat::Decimal; }},
        {{"--data=bin"}, [](const RunOptions& o) { return o.disassembly.dataFormat == DataFormat::Binary; }},
        {{"--equates83", "none"}, [](const RunOptions& o) { return o.ti83Equates == Ti83Equates::None; }},
        // A file after none turns the equates on again.
        {{"--equates83=none", "--equates83", "squish"},
         [](const RunOptions& o) { return o.ti83Equates == Ti83Equates::Squish; }},
        {{"--equates83", "squish", "--equates83", "none"},
         [](const RunOptions& o) { return o.ti83Equates == Ti83Equates::None; }},
        {{"--no-syscalls", "--syscalls"}, [](const RunOptions& o) { return o.disassembly.systemCalls; }},
        {{"--trace", "--no-trace"}, [](const RunOptions& o) { return !o.disassembly.traceCode; }},
        {{"--no-find-data", "--no-find-strings", "--no-labels"},
         [](const RunOptions& o) { return !o.disassembly.findData && !o.disassembly.findStrings && !o.disassembly.labels; }},
        {{"--no-equates82", "--no-equates83p", "--no-symbols", "--save-unsquished"},
         [](const RunOptions& o) { return !o.ti82Equates && !o.ti83PlusEquates && !o.useSymbolFile && o.saveUnsquished; }},
        {{"--syntax", "spasm"}, [](const RunOptions& o) { return o.syntax == SourceSyntax::Spasm; }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        SCOPED_TRACE(args.front());
        // An input file is appended so no case fails for want of one, and it must come out as the
        // only file, showing no flag took it as its value.
        args.push_back("p.8xp");
        const Parsed p = parse(args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(c.check(p.options.options));
        EXPECT_EQ(p.options.files, std::vector<std::string>{"p.8xp"});
    }
}

TEST(OptionTableTest, FlagsRefuseWhatTheyDoNotTake) {
    // A flag that needs a value takes the next word even when it is a file name, so "--syntax
    // p.8xp" is refused for its value; only a flag at the end is refused as needing one.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--data", "oct", "p.8xp"}, "--data takes hex, dec or bin"},
        {{"--equates83=both", "p.8xp"}, "--equates83 takes tiasm, squish or none"},
        {{"--syntax", "p.8xp"}, "--syntax takes tasm or spasm"},
        {{"p.8xp", "--syntax"}, "--syntax needs a value"},
        {{"--no-labels=1", "p.8xp"}, "--no-labels takes no value"},
        {{"--high-speed", "p.8xp"}, "unknown option --high-speed"},  // a window option only
        {{"--no-labels"}, "no input file"},
    };
    for (const auto& [args, error] : cases) {
        const Parsed p = parse(args);
        EXPECT_FALSE(p.ok) << error;
        EXPECT_EQ(p.error, error);
    }
}

TEST(OptionTableTest, HelpListsEveryFlagWithItsWords) {
    const std::string help = usageText();
    // The lines fix the help's layout: flag and values start at column 2 and words at column 25,
    // so "--data hex|dec|bin" (2 + 18 = 20 characters) gets five blanks, while "--equates83
    // tiasm|squish|none" reaches 31 and its words move to the next line, indented 25 blanks.
    for (const char* line :
         {"\n  --data hex|dec|bin     how data bytes are written (default hex)\n",
          "\n  --equates83 tiasm|squish|none\n                         include file for TI-83 programs (default tiasm)\n",
          "\n  --trace, --no-trace    follow the program's paths from its entry points\n"
          "                         and write every byte they reach as code (on)\n",
          "\n  --org HEX              load origin", "\n  --version              show the version\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    // Every flag form of every row must appear somewhere in the help, so a row added to the table
    // without help words fails here.
    for (const OptionRow& row : optionTable())
        for (const FlagForm& form : row.flags) EXPECT_NE(help.find(std::string(form.flag)), std::string::npos);
}
