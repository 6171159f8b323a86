/*
 * Defines the two source dialects as constant values, TASM and spasm-ng; any field left out takes
 * Dialect's default, so TASM has no call macros, program tokens or eZ80 support. Both share one
 * number style.
 */
#include "render/dialect.h"

namespace kestrel {

namespace {

constexpr std::string_view kTasmHeader[] = {
    ".NOLIST",
    "#define     equ             .equ",
    "#define     EQU             .equ",
    "#define     END             .end",
    ".LIST",
};
constexpr std::string_view kTasmEnd[] = {".end", "end"};

// 0A0h, 10100000b: both assemblers read TASM's numbers.
constexpr NumberStyle kTasmNumbers{.hexPrefix = "", .hexSuffix = "h", .binaryPrefix = "", .binarySuffix = "b", .digitFirst = true};

// Designated initializers must follow Dialect's declaration order. TASM lines end in CR LF and
// spasm-ng's in LF.
constexpr Dialect kTasm{
    .lineEnd = "\r\n",
    .header = kTasmHeader,
    .equate = " equ ",
    .origin = ".org        ",
    .bytes = ".db",
    .words = ".dw",
    .zeroFill = ".block",
    .numbers = kTasmNumbers,
    .end = kTasmEnd,
};

// The doubled backslash puts a single backslash in the emitted line, joining the two statements of
// each macro.
constexpr std::string_view kSpasmMacros[] = {
    "#define     bcall(xxxx)     rst 28h \\ .dw xxxx",
    "#define     bjump(xxxx)     call 50h \\ .dw xxxx",
};
constexpr std::string_view kSpasmEnd[] = {".end"};

constexpr Dialect kSpasm{
    .lineEnd = "\n",
    .header = {},
    .callMacros = kSpasmMacros,
    .equate = " .equ ",
    .origin = ".org        ",
    .bytes = ".db",
    .words = ".dw",
    .zeroFill = ".block",
    .numbers = kTasmNumbers,
    .end = kSpasmEnd,
    .systemCallMacros = true,
    .programTokens = true,
    .relativeWrapRefused = true,
    .ez80 = true,
    .adlMode = ".assume ADL=1",
};

}  // namespace

// Any syntax other than Spasm gets the TASM dialect.
const Dialect& dialectOf(SourceSyntax syntax) { return syntax == SourceSyntax::Spasm ? kSpasm : kTasm; }

}  // namespace kestrel
