// One whole headless run, from selecting a link file to the finished listing
// and source, on a file made of arbitrary bytes: what the fuzz target runs
// and what the regression test replays.
//
// Input layout: byte 0 and byte 1 are option bits, the rest is the link
// file. Byte 0: High Speed, Find Data, Find Strings, Labels, two bits of
// data format (hex, decimal, binary, hex with system calls named), equates,
// Save Unsquished File. Byte 1: two bits of extension
// (.83p .82p .8xp .8XP), TI-83 include file (set: ti83asm.inc, clear:
// squish.inc), three bits of origin (the proposed one, 0, FFFF, FFFFFFF0,
// 7FFFFFF0, zz, nine digits, " 9d 95"), two bits of the Stop button (never,
// at the 1st, 3rd or 50th yield).
// The program's folder also holds a symbol file made from its last bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel::fuzz {

// Runs the input in a fresh temporary folder and returns what went wrong,
// or the empty text: the input must stay unchanged; the folder must hold
// nothing but the input and, when the run is done, its intended outputs (a
// stopped or refused run writes nothing); only a stopped run ends canceled;
// and a finished source must label lines only with names of Kestrel's own
// and define every such name that it uses. Sanitizers catch the rest.
std::string checkWholeRun(const std::uint8_t* data, std::size_t size);

}  // namespace kestrel::fuzz
