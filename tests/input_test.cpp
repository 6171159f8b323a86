// Input preparation: kind detection, header stripping, squished programs,
// output names and the load origin.
#include <gtest/gtest.h>

#include "engine/number_text.h"
#include "harness.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/origin.h"
#include "input/squish.h"
#include "input/strip_header.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The state after choosing name in dir, before kind detection.
State chosen(const TempDir& dir, const std::string& name) {
    State s;
    s.InputDir = dir.path;
    s.InputName = name;
    s.Paths = RunPaths{dataDir(), dir.path, dir.path, ""};
    return s;
}

// A host that counts its turns and may press Stop at one of them.
struct StoppingHost : RecordingHost {
    State* state = nullptr;
    int yields = 0;
    int stopAtYield = 0;  // 0: never
    void yield() override {
        if (++yields == stopAtYield) state->StopRequested = kOn;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Kind detection

TEST(KindTest, RecognisesCalculatorShellAndOrigin) {
    struct Case {
        const char* what;
        std::string name;
        std::string file;
        const char* calcSig;
        int plusHeader;
        int shellKind;
        const char* status;
        const char* origin;  // the origin box afterwards; it held "1234" before
    };
    const Case cases[] = {
        {"TI-83 Plus ION file", "game.8xp", linkFile("83", plusBody(bytes("C9 30 00 00")), true), "8p", 1, 1,
         "TI-83+ Program      ION File", "9D95"},
        {"TI-83 Plus, extension in mixed case", "Game.8Xp", linkFile("83", plusBody(bytes("AF 30 00")), true),
         "8p", 1, 1, "TI-83+ Program      ION File", "9D95"},
        {"TI-83 Plus ION module", "mod.8XP", linkFile("83", plusBody(bytes("C9 02 00")), true), "8p", 1, 2,
         "TI-83+ Program      ION Module", "9872"},
        {"TI-83 Plus program without shell", "plain.8xp", linkFile("83", plusBody(bytes("21 00 00 C9")), true),
         "8p", 1, 0, "TI-83+ Program", "9D95"},
        // "**" at offset 6: the shell bytes are the third and fourth body bytes.
        {"TI-83 layout named 8xp", "old.8xp", linkFile("83", plusBody(bytes("C9 01 00"))), "8p", 0, 2,
         "TI-83+ Program      ION Module", "9872"},
        // The TI-83 tests then read the stored length (04 00), not the body.
        {"TI-83 Plus header named 83p", "plus.83p", linkFile("83", bytes("C9 30 00 00"), true), "83", 1, 0,
         "TI-83 Program", "1234"},
        {"TI-82 without shell", "a.82p", linkFile("82", bytes("41 00 C9")), "82", 0, 0, "TI-82 Program", "9104"},
        {"TI-82 Ash", "a.82p", linkFile("82", bytes("D9 00 30 41 00")), "82", 0, 1,
         "TI-82 Program      Ash Program", "9104"},
        {"TI-82 Crash", "a.82p", linkFile("82", bytes("D5 00 11 41 00")), "82", 0, 2,
         "TI-82 Program      Crash Program", "9104"},
        {"TI-82 OShell", "a.82p", linkFile("82", bytes("FE 82 0F 41 00")), "82", 0, 3,
         "TI-82 Program      OShell Program", "0"},
        {"TI-83 SOS module", "a.83p", linkFile("83", bytes("00 01 00 00")), "83", 0, 1,
         "TI-83 Program      SOS Module", "1234"},
        {"TI-83 AShell, not SOS", "a.83p", linkFile("83", bytes("00 18 08 01")), "83", 0, 2,
         "TI-83 Program      AShell File", "1234"},
        {"TI-83 SOS file after ccf", "a.83p", linkFile("83", bytes("3F 18 05 00")), "83", 0, 3,
         "TI-83 Program      SOS File", "1234"},
        {"TI-83 SOS file with jr z", "a.83p", linkFile("83", bytes("AF 28 05 00")), "83", 0, 3,
         "TI-83 Program      SOS File", "1234"},
        {"TI-83 ION file (xor a)", "a.83p", linkFile("83", bytes("AF 30 05 00")), "83", 0, 4,
         "TI-83 Program      ION File", "1234"},
        {"TI-83 ION file (ret)", "a.83p", linkFile("83", bytes("C9 30 05 00")), "83", 0, 4,
         "TI-83 Program      ION File", "1234"},
        {"TI-83 ION module 01", "a.83p", linkFile("83", bytes("C9 01 00")), "83", 0, 5,
         "TI-83 Program      ION Module", "8265"},
        {"TI-83 ION module 02", "a.83p", linkFile("83", bytes("C9 02 00")), "83", 0, 5,
         "TI-83 Program      ION Module", "8265"},
        // Bytes past the end of a short file match no signature.
        {"TI-83 file shorter than its header", "short.83p", "**TI83**\x1a\x0a", "83", 0, 0, "TI-83 Program",
         "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(c.name, c.file);
        State s = chosen(dir, c.name);
        s.OrgText = "1234";
        s.ShellKind = 4;  // left from the file examined before
        RecordingHost host;
        checkcalc(s, host);
        EXPECT_EQ(s.CalcSig, c.calcSig);
        EXPECT_EQ(s.PlusHeader, c.plusHeader);
        EXPECT_EQ(s.ShellKind, c.shellKind);
        EXPECT_EQ(host.statuses, std::vector<std::string>{c.status});
        EXPECT_EQ(s.OrgText, c.origin);
    }
}

TEST(KindTest, TiEightyThreePlusNamesItselfWithAPlus) {
    TempDir dir;
    dir.write("p.8xp", linkFile("83", plusBody(bytes("C9 30")), true));
    State s = chosen(dir, "p.8xp");
    RecordingHost host;
    checkcalc(s, host);
    EXPECT_EQ(s.CalcName, "83+");
    EXPECT_EQ(s.SigTail, "F*");
}

TEST(KindTest, EmptyOrMissingFileLeavesTwoBlanksAndTouchesNothingElse) {
    TempDir dir;
    dir.write("empty.83p", "");
    for (const char* name : {"empty.83p", "missing.83p"}) {
        SCOPED_TRACE(name);
        State s = chosen(dir, name);
        s.CalcSig = "83";
        s.ShellKind = 4;
        s.OrgText = "1234";
        RecordingHost host;
        checkcalc(s, host);
        EXPECT_EQ(s.CalcSig, "  ");
        EXPECT_EQ(s.ShellKind, 4);
        EXPECT_EQ(s.OrgText, "1234");
        EXPECT_TRUE(host.statuses.empty());
    }
    EXPECT_FALSE(dir.exists("missing.83p"));
}

TEST(KindTest, UnknownModelKeepsItsCharactersAndLeavesStatusAndOrigin) {
    TempDir dir;
    dir.write("x.85p", "**TI85F*" + std::string(80, '\0'));
    State s = chosen(dir, "x.85p");
    s.ShellKind = 2;
    s.OrgText = "1234";
    RecordingHost host;
    checkcalc(s, host);
    EXPECT_EQ(s.CalcSig, "85");
    EXPECT_EQ(s.PlusHeader, 1);
    EXPECT_EQ(s.ShellKind, 0);  // reset before the tests, as for every non-empty file
    EXPECT_EQ(s.OrgText, "1234");
    EXPECT_TRUE(host.statuses.empty());
}

// ---------------------------------------------------------------------------
// Header stripping

TEST(StripHeaderTest, KeepsTheBodyLessHeaderAndTail) {
    // The link file's checksum is "\x12\x34" (harness).
    struct Case {
        const char* what;
        std::string name;
        std::string file;
        std::string temp;
    };
    const std::string code = bytes("21 2E 93 CD 0A 47 C9");
    // A hex-text program: line breaks (3F) dropped, then the last 8 kept
    // bytes (End, 0000, End and the checksum) withheld.
    const std::string text = "212E93" "\x3F" "C9" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    const std::string plusText = "\xBB\x6C" "C9" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    const Case cases[] = {
        {"squished TI-83: offsets 72 to L-3", "p.83p", linkFile("83", code), code},
        {"squished TI-83 Plus: offsets 76 to L-2", "p.8xp", linkFile("83", plusBody(code), true), code + "\x12"},
        {"hex-text TI-83", "p.83p", linkFile("83", text), "212E93C9"},
        {"hex-text TI-83 Plus: 7 bytes withheld", "p.8xp", linkFile("83", plusText, true), "C9\xD4"},
        {"TI-82: the three signature bytes never copied", "p.82p", linkFile("82", bytes("D9 00 30") + code), code},
        {"TI-82 OShell: one byte more withheld", "p.82p", linkFile("82", bytes("FE 82 0F") + code),
         code.substr(0, code.size() - 1)},
        {"input ending before the body", "p.83p", "**TI83**\x1a\x0a", ""},
        {"no more kept bytes than the tail", "p.83p", linkFile("83", "0000\x3F\xD4"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(c.name, c.file);
        State s = chosen(dir, c.name);
        Host silent;
        checkcalc(s, silent);
        checksquish(s);
        RecordingHost host;
        stripheader(s, host);
        EXPECT_EQ(dir.read("temp.dat"), c.temp);
        EXPECT_EQ(host.statuses, (std::vector<std::string>{"  Stripping Headers...", ""}));
    }
}

TEST(StripHeaderTest, StopKeepsWhatWasGatheredWithNothingWithheld) {
    TempDir dir;
    dir.write("p.83p", linkFile("83", bytes("01 02 03 04 05 06")));
    State s = chosen(dir, "p.83p");
    Host silent;
    checkcalc(s, silent);
    checksquish(s);
    StoppingHost host;
    host.state = &s;
    host.stopAtYield = 3;  // the third byte is still read
    stripheader(s, host);
    EXPECT_EQ(dir.read("temp.dat"), bytes("01 02 03"));
}

TEST(StripHeaderTest, HighSpeedYieldsOncePerHundredBytes) {
    TempDir dir;
    dir.write("p.83p", linkFile("83", std::string(250, '\xC9')));
    State s = chosen(dir, "p.83p");
    Host silent;
    checkcalc(s, silent);
    checksquish(s);
    s.HighSpeed = kOn;
    StoppingHost host;
    stripheader(s, host);
    EXPECT_EQ(host.yields, 2);  // 252 bytes from offset 72
    s.HighSpeed = kOff;
    host.yields = 0;
    stripheader(s, host);
    EXPECT_EQ(host.yields, 252);
}

// ---------------------------------------------------------------------------
// Squished programs

TEST(SquishTest, FirstProgramByteDecides) {
    struct Case {
        std::string file;
        Flag squished;
    };
    const Case cases[] = {
        {linkFile("83", "0"), kOff},
        {linkFile("83", "9C"), kOff},
        {linkFile("83", "A9"), kOff},
        {linkFile("83", "F0"), kOff},
        {linkFile("83", "a9"), kOn},  // only upper-case letters are digits here
        {linkFile("83", "f0"), kOn},
        {linkFile("83", bytes("C9")), kOn},
        {linkFile("83", bytes("3F")), kOn},
        {"", kOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.size() > 72 ? c.file.substr(72, 2) : "empty");
        TempDir dir;
        dir.write("p.83p", c.file);
        State s = chosen(dir, "p.83p");
        s.Squished = c.squished == kOn ? kOff : kOn;  // from the previous file
        checksquish(s);
        EXPECT_EQ(s.Squished, c.squished);
    }
    TempDir dir;
    State s = chosen(dir, "missing.83p");
    s.Squished = kOn;
    checksquish(s);
    EXPECT_EQ(s.Squished, kOff);
    EXPECT_FALSE(dir.exists("missing.83p"));
}

TEST(SquishTest, TiEightyThreePlusProgramIsToldByItsToken) {
    // Offset 72 holds the low byte of the stored length; a length of 0x31
    // puts the digit "1" there, which says nothing about the program.
    const std::string squished = plusBody(std::string(0x2F, '\xC9'));
    // And a length of 0x47 puts "G" there, which is no digit.
    const std::string hexText = plusBody("C9" + std::string(0x43, '0'), false);
    ASSERT_EQ(squished.size(), 0x31u);
    ASSERT_EQ(hexText.size(), 0x47u);
    struct Case {
        std::string name, file;
        Flag squished;
    };
    const Case cases[] = {
        {"p.8xp", linkFile("83", squished, true), kOn},
        {"p.8xp", linkFile("83", hexText, true), kOff},
        {"p.8xp", linkFile("83", plusBody(bytes("C9 30"))), kOn},  // TI-83 layout
        {"p.8xp", linkFile("83", plusBody("C930", false)), kOff},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write(c.name, c.file);
        State s = chosen(dir, c.name);
        Host silent;
        checkcalc(s, silent);
        checksquish(s);
        EXPECT_EQ(s.Squished, c.squished);
    }
}

TEST(UnsquishTest, WritesTwoUpperCaseDigitsPerByte) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save on" : "save off");
        TempDir dir;
        dir.write("temp.dat", bytes("00 0A FF 9C"));
        State s = chosen(dir, "p.83p");
        s.UnsquishedFile = "p.txt";
        s.Squished = kOn;
        s.Save = save;
        RecordingHost host;
        unsquish(s, host);
        EXPECT_EQ(dir.read("temp.dat"), "000AFF9C");
        EXPECT_EQ(dir.exists("p.txt"), save);
        if (save) {
            EXPECT_EQ(dir.read("p.txt"), "000AFF9C");
        }
        EXPECT_EQ(host.statuses, (std::vector<std::string>{"  Unsquishing   100 %", ""}));
    }
}

TEST(UnsquishTest, ShowsThePercentageAfterEveryThousandBytes) {
    TempDir dir;
    std::string raw;
    for (int i = 0; i < 2500; ++i) raw += static_cast<char>(i & 0xFF);
    dir.write("temp.dat", raw);
    State s = chosen(dir, "p.83p");
    s.Squished = kOn;
    RecordingHost host;
    unsquish(s, host);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"  Unsquishing   40 %", "  Unsquishing   80 %",
                                                       "  Unsquishing   100 %", ""}));
    const std::string text = dir.read("temp.dat");
    ASSERT_EQ(text.size(), 5000u);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    EXPECT_EQ(text.substr(4990), "BFC0C1C2C3");  // bytes 2495 to 2499
}

TEST(UnsquishTest, HexTextAndEmptyPrograms) {
    TempDir dir;
    State s = chosen(dir, "p.83p");
    s.UnsquishedFile = "p.txt";
    s.Save = true;

    dir.write("temp.dat", "21C9");  // a hex-text program stays as stripped
    s.Squished = kOff;
    RecordingHost textHost;
    unsquish(s, textHost);
    EXPECT_EQ(dir.read("temp.dat"), "21C9");
    EXPECT_FALSE(dir.exists("p.txt"));
    EXPECT_EQ(textHost.statuses, std::vector<std::string>{""});

    dir.write("temp.dat", "");
    s.Squished = kOn;
    RecordingHost emptyHost;
    unsquish(s, emptyHost);
    EXPECT_EQ(dir.read("temp.dat"), "");
    EXPECT_EQ(dir.read("p.txt"), "");
    EXPECT_EQ(emptyHost.statuses, std::vector<std::string>{""});  // no percentage
}

TEST(UnsquishTest, StopEndsBeforeTheNextPiece) {
    TempDir dir;
    dir.write("temp.dat", std::string(2500, '\x01'));
    State s = chosen(dir, "p.83p");
    s.Squished = kOn;
    StoppingHost host;
    host.state = &s;
    host.stopAtYield = 1;
    unsquish(s, host);
    std::string firstPiece;
    for (int i = 0; i < 1000; ++i) firstPiece += "01";
    EXPECT_EQ(dir.read("temp.dat"), firstPiece);
}

// ---------------------------------------------------------------------------
// Output names

TEST(NamesTest, ProposedFromTheNameUpToItsFirstDot) {
    State s;
    s.InputName = "game.83p";
    proposeNames(s);
    EXPECT_EQ(s.ListFile, "game.lst");
    EXPECT_EQ(s.DisassembledFile, "game.z80");
    EXPECT_EQ(s.UnsquishedFile, "game.txt");
    s.InputName = "my.prog.8xp";
    proposeNames(s);
    EXPECT_EQ(s.ListFile, "my.lst");
    EXPECT_EQ(s.DisassembledFile, "my.z80");
    EXPECT_EQ(s.UnsquishedFile, "my.txt");
}

TEST(NamesTest, CheckRefusesMissingDotsSameNamesAndWorkFiles) {
    struct Case {
        const char* list;
        const char* source;
        const char* unsquished;
        bool ok;
    };
    const Case cases[] = {
        {"game.lst", "game.z80", "game.txt", true},
        {"GAME.LST", "game.lst", "game.txt", true},  // case counts
        {"", "game.z80", "game.txt", false},
        {"game.lst", "game", "game.txt", false},
        {"game.lst", "game.z80", "gametxt", false},  // even when the program is not squished
        {"game.83p", "game.z80", "game.txt", false},
        {"game.lst", "game.83p", "game.txt", false},
        {"game.lst", "game.z80", "game.83p", false},
        {"game.lst", "game.lst", "game.txt", false},
        {"game.lst", "game.z80", "game.lst", false},
        {"game.lst", "game.z80", "game.z80", false},
        {"temp.dat", "game.z80", "game.txt", false},
        {"game.lst", "temp1.dat", "game.txt", false},
        {"game.lst", "game.z80", "temp2.dat", false},
        {"game.lst", "game.z80", "temp.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.source + " " + c.unsquished);
        State s;
        s.InputName = "game.83p";
        s.ListFile = c.list;
        s.DisassembledFile = c.source;
        s.UnsquishedFile = c.unsquished;
        RecordingHost host;
        checkfiles(s, host, "/some/folder");
        EXPECT_EQ(s.InputDir, "/some/folder/");
        EXPECT_EQ(s.FileError, c.ok ? "" : " Invalid File Name");
        EXPECT_EQ(host.statuses, std::vector<std::string>{s.FileError});
    }
}

// ---------------------------------------------------------------------------
// Load origin

TEST(OriginTest, OriginBoxTextIsReadAsHexadecimal) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    for (const Case& c : {Case{"9327", 37671}, Case{"9D95", 40341}, Case{"9d95", 40341}, Case{"0", 0},
                          Case{"9104", 37124}, Case{"8265", 33381}, Case{"9872", 39026}}) {
        State s;
        s.OrgText = c.text;
        s.PC = 5;
        getpc(s);
        EXPECT_EQ(s.Origin, c.value) << c.text;
        EXPECT_EQ(s.PC, c.value) << c.text;
        EXPECT_EQ(s.OrgText, c.text);
    }
}

TEST(OriginTest, OnlyHexadecimalOriginsOfUpToEightDigitsAreTaken) {
    struct Case {
        const char* text;
        bool usable;
    };
    for (const Case& c : {Case{"9D95", true}, Case{"9D95h", true}, Case{" 9327 ", true}, Case{"", true},
                          Case{"FFFFFFFF", true}, Case{"123456789", false}, Case{"zz", false},
                          Case{"0x9D95", false}, Case{"9D95hh", false}, Case{"h", false}}) {
        EXPECT_EQ(originProblem(c.text).empty(), c.usable) << '"' << c.text << '"';
    }
}

TEST(OriginTest, TypedOriginHoldsOnlyWhereKindDetectionProposesNone) {
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    struct Case {
        const char* what;
        std::string name, file;
        std::int32_t origin;
    };
    const Case cases[] = {
        {"TI-83 program", "p.83p", linkFile("83", bytes("21 00 00 C9")), 0x8000},
        {"TI-83 ION file", "p.83p", linkFile("83", bytes("C9 30 00 00")), 0x8000},
        {"TI-83 ION module", "p.83p", linkFile("83", bytes("C9 01 C9")), 0x8265},
        {"TI-82 program", "p.82p", linkFile("82", bytes("00 00 00 41 00 C9")), 0x9104},
        {"TI-83 Plus program", "p.8xp", linkFile("83", plusBody(bytes("21 00 00 C9")), true), 0x9D95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const RunOutput out = runFile(dir, c.name, c.file, [](State& s) { s.OrgText = "8000"; });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        EXPECT_EQ(out.state.Origin, c.origin);
        EXPECT_NE(out.src.find(".org        " + hexText(c.origin) + "h"), std::string::npos);
    }
}
