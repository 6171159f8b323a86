// Input preparation: kind detection, header stripping, squished programs
// and their hex text, output names and the load origin.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/run_error.h"
#include "harness.h"
#include "link/program_image.h"
#include "run/selection.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// What selecting the file in a folder says: its kind and status text.
SelectedFile selected(const std::string& name, const std::string& content) {
    // Each call makes a fresh folder, so no case sees another case's file. The name is passed
    // twice: once as the last part of the path and once as the name that status texts quote, as
    // "Cannot read missing.83p" shows below.
    TempDir dir;
    dir.write(name, content);
    return selectFile(dir.path + name, name);
}

// Gives each Calculator a short text so that a failed EXPECT_EQ prints readable values. Any value
// that is neither TI82 nor TI83 becomes "8p", so TI83Plus and any other value print the same way
// here.
const char* calculatorName(Calculator c) {
    return c == Calculator::TI82 ? "82" : c == Calculator::TI83 ? "83" : "8p";
}

}  // namespace

// ---------------------------------------------------------------------------
// Kind detection

TEST(KindTest, RecognisesCalculatorShellAndOrigin) {
    // One row per input file, holding the kind fields that detection should report and the status
    // line that selection should show.
    struct Case {
        const char* what;
        std::string name;
        std::string file;
        Calculator calc;
        bool plusHeader;
        ShellKind shell;
        const char* status;
        // The expected origins show that the typed "1234" is replaced for TI-83 Plus, TI-82 and
        // TI-83 ION module rows, and kept for the other TI-83 rows.
        const char* origin;  // the origin afterwards; it was "1234" before
    };
    // Mixed-case extensions ("Game.8Xp", "mod.8XP") give the same result as lower case. The ".83p"
    // row holding a Plus header shows that the name's extension has no say once the header is
    // read.
    const Case cases[] = {
        {"TI-83 Plus ION file", "game.8xp", linkFile("83", plusBody(bytes("C9 30 00 00")), true), Calculator::TI83Plus,
         true, ShellKind::IonFile, "TI-83+ Program      ION File", "9D95"},
        {"TI-83 Plus, extension in mixed case", "Game.8Xp", linkFile("83", plusBody(bytes("AF 30 00")), true),
         Calculator::TI83Plus, true, ShellKind::IonFile, "TI-83+ Program      ION File", "9D95"},
        {"TI-83 Plus ION module", "mod.8XP", linkFile("83", plusBody(bytes("C9 02 00")), true), Calculator::TI83Plus,
         true, ShellKind::IonModule, "TI-83+ Program      ION Module", "9872"},
        {"TI-83 Plus program without shell", "plain.8xp", linkFile("83", plusBody(bytes("21 00 00 C9")), true),
         Calculator::TI83Plus, true, ShellKind::None, "TI-83+ Program", "9D95"},
        // "**" at offset 6: the shell bytes are the third and fourth body bytes.
        {"TI-83 layout named 8xp", "old.8xp", linkFile("83", plusBody(bytes("C9 02 00"))), Calculator::TI83Plus, false,
         ShellKind::IonModule, "TI-83+ Program      ION Module", "9872"},
        // The content decides, not the name: a TI-83 Plus file named .83p.
        {"TI-83 Plus header named 83p", "plus.83p", linkFile("83", plusBody(bytes("C9 30 00 00")), true),
         Calculator::TI83Plus, true, ShellKind::IonFile, "TI-83+ Program      ION File", "9D95"},
        {"TI-82 without shell", "a.82p", linkFile("82", bytes("41 00 C9")), Calculator::TI82, false, ShellKind::None,
         "TI-82 Program", "9104"},
        {"TI-82 Ash", "a.82p", linkFile("82", bytes("D9 00 30 41 00")), Calculator::TI82, false, ShellKind::Ash,
         "TI-82 Program      Ash Program", "9104"},
        {"TI-82 Crash", "a.82p", linkFile("82", bytes("D5 00 11 41 00")), Calculator::TI82, false, ShellKind::Crash,
         "TI-82 Program      Crash Program", "9104"},
        {"TI-82 OShell", "a.82p", linkFile("82", bytes("FE 82 0F 41 00")), Calculator::TI82, false, ShellKind::OShell,
         "TI-82 Program      OShell Program", "0"},
        {"TI-83 SOS module", "a.83p", linkFile("83", bytes("00 01 00 00")), Calculator::TI83, false,
         ShellKind::SosModule, "TI-83 Program      SOS Module", "1234"},
        {"TI-83 AShell, not SOS", "a.83p", linkFile("83", bytes("00 18 08 01")), Calculator::TI83, false,
         ShellKind::AShellFile, "TI-83 Program      AShell File", "1234"},
        {"TI-83 SOS file after ccf", "a.83p", linkFile("83", bytes("3F 18 05 00")), Calculator::TI83, false,
         ShellKind::SosFile, "TI-83 Program      SOS File", "1234"},
        {"TI-83 SOS file with jr z", "a.83p", linkFile("83", bytes("AF 28 05 00")), Calculator::TI83, false,
         ShellKind::SosFile, "TI-83 Program      SOS File", "1234"},
        {"TI-83 SOS file, xor a and jr", "a.83p", linkFile("83", bytes("AF 18 05 00")), Calculator::TI83, false,
         ShellKind::SosFile, "TI-83 Program      SOS File", "1234"},
        // Only ccf or xor a before the jr make the header: or a / jr z is code.
        {"TI-83 or a, jr z", "a.83p", linkFile("83", bytes("B7 28 04 00")), Calculator::TI83, false,
         ShellKind::None, "TI-83 Program", "1234"},
        {"TI-83 rst 0, jr", "a.83p", linkFile("83", bytes("C7 18 05 00")), Calculator::TI83, false,
         ShellKind::None, "TI-83 Program", "1234"},
        {"TI-83 ccf, jr z", "a.83p", linkFile("83", bytes("3F 28 05 00")), Calculator::TI83, false,
         ShellKind::None, "TI-83 Program", "1234"},
        {"TI-83 ION file (xor a)", "a.83p", linkFile("83", bytes("AF 30 05 00")), Calculator::TI83, false,
         ShellKind::IonFile, "TI-83 Program      ION File", "1234"},
        {"TI-83 ION file (ret)", "a.83p", linkFile("83", bytes("C9 30 05 00")), Calculator::TI83, false,
         ShellKind::IonFile, "TI-83 Program      ION File", "1234"},
        {"TI-83 ION module 01", "a.83p", linkFile("83", bytes("C9 01 00")), Calculator::TI83, false,
         ShellKind::IonModule, "TI-83 Program      ION Module", "8265"},
        {"TI-83 ION module 02", "a.83p", linkFile("83", bytes("C9 02 00")), Calculator::TI83, false,
         ShellKind::IonModule, "TI-83 Program      ION Module", "8265"},
        // Bytes past the end of a short file match no signature.
        {"TI-83 file shorter than its header", "short.83p", "**TI83**\x1a\x0a", Calculator::TI83, false,
         ShellKind::None, "TI-83 Program", "1234"},
    };
    // All rows run inside one test, so SCOPED_TRACE adds the row's description to any failure,
    // showing which input broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SelectedFile s = selected(c.name, c.file);
        // kind is optional, and the lines below dereference it. ASSERT_TRUE returns from the whole
        // test, so the first row with no kind also skips every later row.
        ASSERT_TRUE(s.kind);
        // Compared through calculatorName so that a mismatch prints names rather than enum values.
        // As a result, TI83Plus matches any value that calculatorName also maps to "8p".
        EXPECT_EQ(calculatorName(s.kind->calculator), std::string(calculatorName(c.calc)));
        EXPECT_EQ(s.kind->plusHeader, c.plusHeader);
        EXPECT_EQ(s.kind->shell, c.shell);
        // With a shell, the shell text follows the calculator text after six spaces. With
        // ShellKind::None the status is the calculator text alone.
        EXPECT_EQ(s.status, c.status);
        // originFor receives "1234" as the typed origin and returns either that text or the origin
        // that detection proposes for the kind.
        EXPECT_EQ(originFor(*s.kind, "1234"), c.origin);
    }
}

// A file that is no calculator program says nothing on selection; one
// that cannot be read says why.
TEST(KindTest, NoCalculatorProgramSaysNothing) {
    TempDir dir;
    dir.write("empty.83p", "");
    // This is a header of another model padded with 80 zero bytes. It is long enough to be a
    // program but of no known calculator, so it gets no kind and an empty status.
    dir.write("x.85p", "**TI85F*" + std::string(80, '\0'));
    // A named pipe under a .83p name. A plain open for reading would wait for a writer, so the
    // expected status shows that the file type is checked first.
    mkfifo((dir.path + "fifo.83p").c_str(), 0600);
    // missing.83p is never written, so its status carries the system's error text after the quoted
    // name.
    for (const auto& [name, status] : {std::pair{"empty.83p", ""},
                                       {"x.85p", ""},
                                       {"missing.83p", "Cannot read missing.83p: No such file or directory"},
                                       {"fifo.83p", "Not a regular file: fifo.83p is a FIFO"}}) {
        SCOPED_TRACE(name);
        const SelectedFile s = selectFile(dir.path + name, name);
        EXPECT_FALSE(s.kind);
        EXPECT_EQ(s.status, status);
    }
    // Selecting a file that does not exist must not create it.
    EXPECT_FALSE(dir.exists("missing.83p"));
}

// A header naming model "8p" gives a TI-83 Plus kind with detected false. Such a kind shows no
// status text, and its origin stays the typed one.
TEST(KindTest, ModelEightPIsATiEightyThreePlusProgramOfUnknownKind) {
    const SelectedFile s = selected("p.83p", "**TI8p**\x1a\x0a" + std::string(80, '\0'));
    ASSERT_TRUE(s.kind);
    EXPECT_EQ(s.kind->calculator, Calculator::TI83Plus);
    EXPECT_FALSE(s.kind->detected);
    EXPECT_EQ(s.status, "");
    EXPECT_EQ(originFor(*s.kind, "1234"), "1234");
}

// ---------------------------------------------------------------------------
// Header stripping and squished programs

TEST(ProgramImageTest, KeepsTheBodyLessHeaderAndTail) {
    // The link file's checksum is "\x12\x34" (harness).
    struct Case {
        const char* what;
        std::string name;
        std::string file;
        std::string body;
        // True when detectProgramKind takes the body for raw machine code, false when it takes it
        // for hex text.
        bool squished;
    };
    // Seven bytes of machine code used as the body in every squished row, so each row differs only
    // in the header and signature around it.
    const std::string code = bytes("21 2E 93 CD 0A 47 C9");
    // A hex-text program: line breaks (3F) dropped, then the End, 0000, End
    // lines and the checksum withheld.
    const std::string text = "212E93" "\x3F" "C9" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    // The last two rows give an empty body in both readings. A file that stops at the signature
    // still counts as squished. A hex text made only of End lines counts as not squished.
    const Case cases[] = {
        {"squished TI-83: offsets 72 to L-3", "p.83p", linkFile("83", code), code, true},
        {"squished TI-83 Plus: the stored length, no checksum", "p.8xp", linkFile("83", plusBody(code), true), code,
         true},
        {"hex-text TI-83", "p.83p", linkFile("83", text), bytes("212E93C9"), false},
        {"TI-82: the three signature bytes never copied", "p.82p", linkFile("82", bytes("D9 00 30") + code), code,
         true},
        {"TI-82 OShell: one byte more withheld", "p.82p", linkFile("82", bytes("FE 82 0F") + code),
         code.substr(0, code.size() - 1), true},
        {"input ending before the body", "p.83p", "**TI83**\x1a\x0a", "", true},
        {"hex text of the End lines alone", "p.83p", linkFile("83", "\x3F\xD4\x3F" "0000\x3F\xD4"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Detection works on the file's content and name alone. The same kind is then handed to
        // readProgramImage, which decides from it where the body starts and ends.
        const auto kind = detectProgramKind(c.file, c.name);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->squished, c.squished);
        const ProgramImage image = readProgramImage(c.file, *kind, c.name);
        // The body's bytes are turned into a std::string so that a mismatch prints both sides.
        EXPECT_EQ(std::string(image.body.begin(), image.body.end()), c.body);
    }
}

TEST(SquishTest, WholeBodyDecides) {
    const std::string endLines = "\x3F\xD4\x3F" "0000\x3F\xD4";
    // A body counts as hex text only when every character is an upper-case hex digit or a
    // line-break byte, the digits come in pairs, and the End lines are optional. For example,
    // "A9F0" is two pairs and so is text, while "a9" fails on case. Any other byte, even one that
    // is a valid digit character, leaves the body squished.
    const std::pair<std::string, bool> cases[] = {
        {"9C", false}, {"A9F0", false}, {"21\x3F" "C9", false},  // digits in pairs, line breaks between
        {"C9" + endLines, false},
        {"0", true},   // half a byte and no End lines: machine code
        {"a9", true},  // only upper-case letters are digits here
        {bytes("C9"), true}, {bytes("3F"), true},
        {bytes("31 00 80 C9"), true},  // ld sp,8000h opens with the digit "1"
        {bytes("3E 41 C9"), true},     // ld a,"A" holds a digit and a letter
    };
    for (const auto& [body, squished] : cases) {
        SCOPED_TRACE(body);
        // Each body is wrapped in a TI-83 link file, so only the body's content can change the
        // verdict.
        const auto kind = detectProgramKind(linkFile("83", body), "p.83p");
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->squished, squished);
    }
}

TEST(SquishTest, TiEightyThreePlusProgramIsToldByItsToken) {
    // Offset 72 holds the low byte of the stored length; a length of 0x31
    // puts the digit "1" there, which says nothing about the program.
    const std::string squished = plusBody(std::string(0x2F, '\xC9'));
    // And a length of 0x47 puts "G" there, which is no digit.
    const std::string hexText = plusBody("C9" + std::string(0x43, '0'), false);
    // plusBody makes its output two bytes longer than its input in both calls: 0x2F becomes 0x31,
    // and "C9" plus 0x43 zeros (0x45 characters) becomes 0x47. These asserts pin the offset-72
    // byte that the comments above rely on.
    ASSERT_EQ(squished.size(), 0x31u);
    ASSERT_EQ(hexText.size(), 0x47u);
    // The first two rows use the Plus layout, where the token decides. The last two rows use the
    // TI-83 layout (linkFile without its third argument), where the body's characters decide as in
    // WholeBodyDecides.
    const std::pair<std::string, bool> cases[] = {
        {linkFile("83", squished, true), true},
        {linkFile("83", hexText, true), false},
        {linkFile("83", plusBody(bytes("C9 30"))), true},  // TI-83 layout
        {linkFile("83", plusBody("C930", false)), false},
    };
    // All four files go under the same .8xp name, so only their content tells them apart.
    for (const auto& [file, isSquished] : cases) EXPECT_EQ(detectProgramKind(file, "p.8xp")->squished, isSquished);
}

TEST(HexTextTest, RefusesOtherCharactersAndHalfBytes) {
    const std::string tail = "\x3F\xD4\x3F" "0000" "\x3F\xD4";
    // The first body holds G and Z among its digits. The second has seven digits before the End
    // lines, which leaves its last byte with one digit.
    for (const auto& [body, message] :
         {std::pair<std::string, std::string>{"21G0Z3C9" + tail, "Not an assembly program: p.83p holds text that is not hexadecimal digits"},
          {"212E93C" + tail, "Cut-off program: p.83p ends in half a byte"}}) {
        const std::string file = linkFile("83", body);
        // Refusal arrives as an InputRefused exception whose text names the file. If
        // readProgramImage returns normally, ADD_FAILURE records it and the loop still goes on to
        // the next body.
        try {
            readProgramImage(file, *detectProgramKind(file, "p.83p"), "p.83p");
            ADD_FAILURE() << "no refusal for " << body;
        } catch (const InputRefused& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(HexTextTest, TwoUpperCaseDigitsPerByte) {
    // Each byte becomes exactly two upper-case digits with a leading zero when needed, so 0x0A
    // gives "0A". An empty input gives an empty text.
    EXPECT_EQ(hexTextOf({0x00, 0x0A, 0xFF, 0x9C}), "000AFF9C");
    EXPECT_EQ(hexTextOf({}), "");
}

// The fixture adds nothing of its own; all its setup comes from FixedTrailerTime.
class UnsquishRun : public FixedTrailerTime {};

TEST_F(UnsquishRun, SavedHexTextAndPercentageAfterEveryThousandBytes) {
    TempDir dir;
    std::string raw;
    // i runs from 1 to 2499 and keeps only its low byte, so after FF the values wrap to 00. With
    // the leading C9, the body is 2500 bytes long.
    for (int i = 1; i < 2500; ++i) raw += static_cast<char>(i & 0xFF);
    // The run saves the hex text of the squished body into a .txt file next to the input.
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", bytes("C9") + raw),
                                  [](RunRequest& r) { r.options.saveUnsquished = true; });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    // Progress is reported after every 1000 bytes out of 2500: 1000/2500 is 40 % and 2000/2500 is
    // 80 %. The end adds 100 %, and an empty status clears the line.
    const std::vector<std::string> expected = {"  Unsquishing   40 %", "  Unsquishing   80 %", "  Unsquishing   100 %",
                                               ""};
    // Other statuses come before unsquishing, so the search starts at the first percentage. The
    // next line then requires all four statuses in a row.
    const auto at = std::find(out.statuses.begin(), out.statuses.end(), expected[0]);
    ASSERT_NE(at, out.statuses.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), expected);
    const std::string text = dir.read("p.txt");
    // Two digits per byte for 2500 bytes gives 5000 characters.
    ASSERT_EQ(text.size(), 5000u);
    EXPECT_EQ(text.substr(0, 8), "C9010203");
    // The last five body bytes are raw values for i = 2495 to 2499. For example, 2495 & 0xFF =
    // 0xBF.
    EXPECT_EQ(text.substr(4990), "BFC0C1C2C3");  // bytes 2495 to 2499
}

// The hex-text case asks for saving but writes nothing, because there is no squished body to
// unsquish. The second case has a squished body but saving is off.
TEST_F(UnsquishRun, HexTextProgramAndSaveOffWriteNoText) {
    struct Case {
        const char* what;
        std::string file;
        bool save;
    };
    const Case cases[] = {
        {"hex text", linkFile("83", "C9\x3F\xD4\x3F" "0000\x3F\xD4"), true},
        {"save off", linkFile("83", bytes("C9")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case means a p.txt left by one case cannot spoil the other's check.
        TempDir dir;
        const RunOutput out = runFile(dir, "p.83p", c.file, [&](RunRequest& r) { r.options.saveUnsquished = c.save; });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        EXPECT_FALSE(dir.exists("p.txt"));
    }
}

// ---------------------------------------------------------------------------
// Output names

TEST(NamesTest, ProposedFromTheNameUpToItsFirstDot) {
    const OutputNames game = proposeOutputNames("game.83p");
    EXPECT_EQ(game.listing, "game.lst");
    EXPECT_EQ(game.source, "game.z80");
    EXPECT_EQ(game.unsquished, "game.txt");
    // The stem stops at the first dot, so "my.prog.8xp" gives "my" rather than "my.prog".
    const OutputNames my = proposeOutputNames("my.prog.8xp");
    EXPECT_EQ(my.listing, "my.lst");
    EXPECT_EQ(my.source, "my.z80");
    EXPECT_EQ(my.unsquished, "my.txt");
}

TEST(NamesTest, CheckSaysWhichNameCannotBeUsedAndWhy) {
    struct Case {
        const char* list;
        const char* source;
        const char* unsquished;
        const char* problem;  // "" when the names can be used
    };
    // Name comparisons are case-sensitive: GAME.LST and game.lst do not clash. A folder part or an
    // absolute path is allowed as long as the last part has a dot and an extension.
    const Case cases[] = {
        {"game.lst", "game.z80", "game.txt", ""},
        {"GAME.LST", "game.lst", "game.txt", ""},  // case counts
        {"", "game.z80", "game.txt", "the listing's name is empty"},
        {"game.lst", "game", "game.txt", "the source's name game has no dot and extension"},
        // even when the program is not squished
        {"game.lst", "game.z80", "gametxt", "the unsquished text's name gametxt has no dot and extension"},
        {"out.d/", "game.z80", "game.txt", "the listing's name out.d/ ends in a slash: it names a folder"},
        {"out.d/game", "game.z80", "game.txt", "the listing's name out.d/game has no dot and extension"},
        {"game.83p", "game.z80", "game.txt", "the listing's name game.83p is the input's name"},
        {"game.lst", "game.83p", "game.txt", "the source's name game.83p is the input's name"},
        {"game.lst", "game.z80", "game.83p", "the unsquished text's name game.83p is the input's name"},
        {"game.lst", "game.lst", "game.txt", "the listing and the source are both named game.lst"},
        {"game.lst", "game.z80", "game.lst", "the listing and the unsquished text are both named game.lst"},
        {"game.lst", "game.z80", "game.z80", "the source and the unsquished text are both named game.z80"},
        // There are no work files any more: their old names are names like others.
        {"temp.dat", "game.z80", "game.txt", ""},
        {"game.lst", "temp1.dat", "labels.dat", ""},
        {"out/game.lst", "/abs/game.z80", "game.txt", ""},
    };
    // The input's name is game.83p in every row, and the three names are given in listing, source,
    // unsquished order. An empty result means the names can be used.
    for (const Case& c : cases)
        EXPECT_EQ(outputNamesProblem("game.83p", {c.list, c.source, c.unsquished}), c.problem)
            << c.list << " " << c.source << " " << c.unsquished;
}

// ---------------------------------------------------------------------------
// Load origin

TEST(OriginTest, OnlyHexadecimalOriginsOfUpToEightDigitsAreTaken) {
    // Lower case, one trailing h, surrounding spaces, the empty text and up to eight digits are
    // all taken. Nine digits, a 0x prefix, a doubled h or an h alone are refused.
    for (const auto& [text, usable] :
         {std::pair{"9D95", true}, {"9d95", true}, {"9D95h", true}, {" 9327 ", true}, {"", true},
          {"FFFFFFFF", true}, {"123456789", false}, {"zz", false}, {"0x9D95", false}, {"9D95hh", false},
          {"h", false}})
        EXPECT_EQ(originProblem(text).empty(), usable) << '"' << text << '"';
}

class OriginRun : public FixedTrailerTime {};

// The typed 8000 holds for a plain TI-83 program and a TI-83 ION file. For the module, the TI-82
// program and the TI-83 Plus program, the origin chosen by detection wins.
TEST_F(OriginRun, TypedOriginHoldsOnlyWhereKindDetectionProposesNone) {
    struct Case {
        const char* what;
        std::string name, file;
        const char* origin;
    };
    const Case cases[] = {
        {"TI-83 program", "p.83p", linkFile("83", bytes("21 00 00 C9")), "8000"},
        {"TI-83 ION file", "p.83p", linkFile("83", bytes("C9 30 00 00")), "8000"},
        {"TI-83 ION module", "p.83p", linkFile("83", bytes("C9 01 C9")), "8265"},
        {"TI-82 program", "p.82p", linkFile("82", bytes("00 00 00 41 00 C9")), "9104"},
        {"TI-83 Plus program", "p.8xp", linkFile("83", plusBody(bytes("21 00 00 C9")), true), "9D95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Every case types the same origin, so any other value in the source can only come from
        // detection.
        const RunOutput out = runFile(dir, c.name, c.file, [](RunRequest& r) { r.originText = "8000"; });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        // The generated source must hold the .org line with the expected origin in hex and a
        // trailing h.
        EXPECT_NE(out.src.find(".org        " + std::string(c.origin) + "h"), std::string::npos);
    }
}
