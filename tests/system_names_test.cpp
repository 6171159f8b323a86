// Names for the calculator's system RAM, flags, keys and ports: a data
// address inside a RAM area an include file names is that name plus the
// distance (plotSScreen+1), bit, set and res on (iy+d) name the system flag
// byte and its bit (set textInverse,(iy+textFlags)), a comparison after a
// keyboard read names the key (cp skEnter) and in and out the port. Each name used is defined
// in the finished source, and nothing else takes these names.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Areas of RAM for the boundaries: first is cut by second after 16 bytes,
// big runs 768 bytes, last runs to the end of memory, rom is no area.
const char* const kAreas =
    "first equ 8000h\n"
    "second equ 8010h\n"
    "low equ 9300h\n"
    "big equ 0C000h\n"
    "last equ 0FFF0h\n"
    "rom equ 4000h\n";

struct NameCase {
    const char* what;
    const char* include;  // a data file, or nullptr for kAreas
    const char* code;     // a TI-83 program at 9327h, in hexadecimal
    const char* line;     // its first source line
    std::vector<std::string> defined;  // the names the source defines, in order
    DataFormat format = DataFormat::Hex;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

const NameCase kCases[] = {
    // RAM areas.
    {"exact name", nullptr, "211080", "ld   hl, second", {"second equ 8010h"}},
    {"area start plus one", nullptr, "210180", "ld   hl, first+1", {"first equ 8000h"}},
    {"middle of an area, hex with a leading 0", nullptr, "3A0A80", "ld   a,(first+0Ah)", {"first equ 8000h"}},
    {"area cut by the next name", nullptr, "320F80", "ld   (first+0Fh),a", {"first equ 8000h"}},
    {"word into an area", nullptr, "2251C0", "ld   (big+51h),hl", {"big equ 0C000h"}},
    {"last byte of 768", nullptr, "21FFC2", "ld   hl, big+2FFh", {"big equ 0C000h"}},
    {"past 768 bytes", nullptr, "2100C3", "ld   hl, 0C300h", {}},
    {"last area ends with memory", nullptr, "2AFFFF", "ld   hl,(last+0Fh)", {"last equ 0FFF0h"}},
    // An immediate from FF00h on is a small negative number; bc counts.
    {"negative-looking immediate", nullptr, "11E4FF", "ld   de, 0FFE4h", {}},
    {"negative-looking exact value", nullptr, "21F0FF", "ld   hl, 0FFF0h", {}},
    {"bc immediate inside an area", nullptr, "010180", "ld   bc, 08001h", {}},
    {"bc immediate with an exact name", nullptr, "011080", "ld   bc, second", {"second equ 8010h"}},
    {"de immediate inside an area", nullptr, "110180", "ld   de, first+1", {"first equ 8000h"}},
    {"ROM address", nullptr, "CD0140", "call 04001h", {}},
    {"after the program", nullptr, "210094", "ld   hl, low+100h", {"low equ 9300h"}},
    // Code is entered at names of its own, never inside an area.
    {"call into an area", nullptr, "CD7480", "call 08074h", {}},
    {"jump into an area", nullptr, "C351C0", "jp   0C051h", {}},
    {"relative jump into an area", nullptr, "18E0", "jr   09309h    ;224", {}},
    {"inside the program: a label", nullptr, "C32A93C9", "jp   Label1", {}},
    {"include file's screen copy", "ti83plus.inc", "214193", "ld   hl, plotSScreen+1", {"plotSScreen equ 9340h"}},
    {"the screen before a shell's buffer inside it", "ti83plus.inc", "219C89", "ld   hl, saveSScreen+2B0h",
     {"saveSScreen equ 86ECh"}},
    {"a shell's name at an exact address stays", "ti83plus.inc", "21FA87", "ld   hl, Cn2_Int_SendBuf",
     {"Cn2_Int_SendBuf equ 87FAh"}},
    {"a TI-84 Plus routine", "ti83plus.inc", "CD5B51", "call _getTime", {"_getTime equ 515Bh"}},
    {"include file's back-up screen", "ti83plus.inc", "21C398", "ld   hl, appBackUpScreen+51h",
     {"appBackUpScreen equ 9872h"}},
    {"words stay hex with decimal data", "ti83plus.inc", "21C398", "ld   hl, appBackUpScreen+51h",
     {"appBackUpScreen equ 9872h"}, DataFormat::Decimal},
    // Small values are no flag names.
    {"byte immediate", "ti83plus.inc", "3E05", "ld   a, 05h", {}},
    {"word immediate", "ti83plus.inc", "210500", "ld   hl, 05h", {}},
    {"other use of iy", "ti83plus.inc", "FD7E05", "ld   a,(iy+05h)", {}},
    {"rotate on iy", "ti83plus.inc", "FDCB0506", "rlc  (iy+05h)", {}},
    {"bit on ix", "ti83plus.inc", "DDCB05DE", "set  3,(ix+05h)", {}},
    {"undocumented form", "ti83plus.inc", "FDCB05DF", ".db  0FDh, 0CBh, 05h, 0DFh    ; set 3,(iy+05h),a", {}},
    // System flags.
    {"flag byte and bit", "ti83plus.inc", "FDCB05DE", "set  textInverse,(iy+textFlags)",
     {"textFlags equ 0005h", "textInverse equ 0003h"}},
    {"bit test", "ti83plus.inc", "FDCB0566", "bit  textInsMode,(iy+textFlags)",
     {"textFlags equ 0005h", "textInsMode equ 0004h"}},
    {"unknown bit of a known flag byte", "ti83plus.inc", "FDCB05BE", "res  7,(iy+textFlags)",
     {"textFlags equ 0005h"}},
    {"flag bytes sharing an offset", "ti83plus.inc", "FDCB005E", "bit  kbdSCR,(iy+kbdFlags)",
     {"kbdFlags equ 0000h", "kbdSCR equ 0003h"}},
    {"flag byte without bit names", "ti83plus.inc", "FDCB21CE", "set  1,(iy+asm_Flag1)", {"asm_Flag1 equ 0021h"}},
    {"offset no flag byte has", "ti83plus.inc", "FDCB06DE", "set  3,(iy+06h)", {}},
    {"negative displacement", "ti83plus.inc", "FDCBFBDE", "set  3,(iy-5h)", {}},
    {"TI-83 names", "ti83asm.inc", "FDCB05DE", "set  textInverse,(iy+textflags)",
     {"textflags equ 0005h", "textInverse equ 0003h"}},
    {"a bit only the TI-83 Plus names", "ti83asm.inc", "FDCB05E6", "set  4,(iy+textflags)", {"textflags equ 0005h"}},
    {"the squish names have no flags", "squish.inc", "FDCB05DE", "set  3,(iy+05h)", {}},
};

class SystemNames : public ::testing::TestWithParam<NameCase> {};

std::string trimmedRight(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

TEST_P(SystemNames, NameTheOperandAndDefineIt) {
    const NameCase& c = GetParam();
    const Document doc = disassembleBytes(bytes(c.code), [&](BytesRun& r) {
        r.equates = c.include ? dataFile(c.include) : kAreas;
        r.options.dataFormat = c.format;
    });
    const std::vector<std::string> body = bodyLines(doc.source);
    ASSERT_FALSE(body.empty()) << doc.source;
    EXPECT_EQ(trimmedRight(body[0]), std::string("     ") + c.line) << doc.source;
    std::vector<std::string> defined;
    for (const std::string& line : linesOf(doc.source))
        if (line.find(" equ ") != std::string::npos && line.find('.') == std::string::npos) defined.push_back(line);
    EXPECT_EQ(defined, c.defined) << doc.source;
}

INSTANTIATE_TEST_SUITE_P(Operands, SystemNames, ::testing::ValuesIn(kCases));

// Key codes, scan codes and ports, told by their names: TI writes key codes
// with three digits, a port may be decimal, and the first name of a value
// wins; kbdFlags is a flag byte, as its name is no key's.
const char* const kKeysAndPorts =
    "_GetKey equ 4972h\n"
    "_GetCSC equ 4018h\n"
    "kbdFlags equ 00h\n"
    "kbdSCR equ 3\n"
    "kRight EQU 001h\n"
    "kLeft equ 02h\n"
    "kLeftAgain equ 02h\n"
    "skEnter equ 09h\n"
    "bport equ 0\n"
    "LCDINSTPORT equ 10h\n";

struct ValueCase {
    const char* what;
    const char* code;  // a TI-83 program at 9327h, in hexadecimal
    std::size_t line;  // the line of the source body to look at
    const char* text;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

const ValueCase kValueCases[] = {
    {"key code after _GetKey", "CD7249FE02", 1, "cp   kLeft"},
    {"key code written with three digits", "CD7249FE01", 1, "cp   kRight"},
    {"scan code after _GetCSC", "CD1840FE09", 1, "cp   skEnter"},
    {"no scan code names a key code", "CD7249FE09", 1, "cp   09h"},
    {"or a and a branch keep the key", "CD1840B72802FE09C9", 3, "cp   skEnter"},
    {"a new value in a ends it", "CD18403E09FE09", 2, "cp   09h"},
    {"a call ends it", "CD1840CD0040FE09", 2, "cp   09h"},
    {"no keyboard read", "FE09", 0, "cp   09h"},
    {"flag byte beside key names", "FDCB005E", 0, "bit  kbdSCR,(iy+kbdFlags)"},
    {"decimal port", "DB00", 0, "in   a,(bport)"},
    {"port in capitals", "D310", 0, "out  (LCDINSTPORT),a"},
    {"a key code is no port", "D302", 0, "out  (02h),a"},
};

class ValueNames : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueNames, NameKeysAndPorts) {
    const ValueCase& c = GetParam();
    const Document doc = disassembleBytes(bytes(c.code), [&](BytesRun& r) { r.equates = kKeysAndPorts; });
    const std::vector<std::string> body = bodyLines(doc.source);
    ASSERT_GT(body.size(), c.line) << doc.source;
    EXPECT_EQ(trimmedRight(body[c.line]), std::string("     ") + c.text) << doc.source;
}

INSTANTIATE_TEST_SUITE_P(Operands, ValueNames, ::testing::ValuesIn(kValueCases));

}  // namespace
