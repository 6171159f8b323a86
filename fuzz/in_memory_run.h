// The in-memory path of a run: a link file's bytes and the options to the
// finished texts (listing, source, symbol file), with no file read or
// written for the input. It runs what a whole run runs between reading the
// input and writing the outputs, many times faster, so that the fuzzer
// reaches far more programs in its time.
// The input is laid out as fuzz_input.h says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel::fuzz {

// Returns what went wrong, or the empty text: a finished source must label
// lines only with names of Kestrel's own and define every such name that
// it uses; the symbol file written back keeps the user's lines; a stopped
// run ends only after a Stop. Sanitizers catch the rest.
std::string checkInMemoryRun(const std::uint8_t* data, std::size_t size);

}  // namespace kestrel::fuzz
