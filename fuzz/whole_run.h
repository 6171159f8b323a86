// One whole headless run, from selecting a link file to the finished listing
// and source, on a file made of arbitrary bytes: what the fuzz target runs
// and what the regression test replays.
// The input is laid out as fuzz_input.h says; the program's folder also
// holds the symbol file made from its last bytes.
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
