/*
 * Refuses a hex-text program whose temp.dat is anything but an even-length run of upper-case
 * hexadecimal digits, throwing InputRefused with a message that names the input file.
 */
#include "input/hex_text.h"

#include "engine/files.h"
#include "state/run_error.h"

namespace kestrel {

void checkhextext(const State& s) {
    const std::string text = readFile(s.Paths.tempDir + "temp.dat");
    const auto bad = text.find_first_not_of("0123456789ABCDEF");
    if (bad != std::string::npos)
        throw InputRefused("Not an assembly program: " + s.InputName +
                           " holds text that is not hexadecimal digits");
    if (text.size() % 2 != 0)
        throw InputRefused("Cut-off program: " + s.InputName + " ends in half a byte");
}

}  // namespace kestrel
