#include "link/link_damage.h"

#include <cstddef>
#include <cstdint>

#include "base/hex.h"
#include "link/link_file.h"
#include "link/link_variables.h"

namespace kestrel {

namespace {

using namespace link_layout;

std::string hexWord(std::size_t value) { return hexDigits(static_cast<std::int64_t>(value), 4) + "h"; }

std::string bytesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Where the variable at `at` ends, checking its lengths (and, for the
// program, its own length); `end` is where the data ends. Returns `end`
// when the variable runs past it.
std::size_t checkVariable(std::string_view file, std::size_t at, std::size_t end, std::vector<std::string>& out,
                          bool program = false) {
    const std::size_t header = at + 4 <= end ? wordAt(file, at) : 0;
    const std::size_t bodyAt = at + 2 + header + 2;
    if (header < 2 || bodyAt > end) {
        out.push_back("its variable's header runs past its data");
        return end;
    }
    const std::size_t length = wordAt(file, at + 2), again = wordAt(file, bodyAt - 2);
    if (length != again)
        out.push_back("its variable's two lengths differ (" + bytesText(length) + " and " + bytesText(again) + ")");
    if (bodyAt + again > end) {
        out.push_back("its variable's length says " + bytesText(again) + ", the file holds " +
                      bytesText(end - bodyAt));
        return end;
    }
    // The body of a program opens with the program's own length; when that
    // is shorter, the variable's bytes are all read, none dropped.
    if (!program || again < 2) return bodyAt + again;
    if (const std::size_t length = wordAt(file, bodyAt); length + 2 != again)
        out.push_back("its program's length says " + bytesText(length) + ", its variable holds " +
                      bytesText(again - 2) + (length + 2 < again ? ": all " + bytesText(again - 2) + " are read" : ""));
    return bodyAt + again;
}

}  // namespace

std::vector<std::string> linkFileDamage(std::string_view file, bool variablesRead) {
    std::vector<std::string> out;
    if (file.size() < kData + kChecksum) return {"it ends inside its header, after " + bytesText(file.size())};
    const std::size_t end = file.size() - kChecksum;
    const std::string_view data = file.substr(kData, end - kData);
    if (wordAt(file, kDataLength) != data.size())
        out.push_back("its header gives " + bytesText(wordAt(file, kDataLength)) + " of data, the file holds " +
                      bytesText(data.size()));
    std::size_t sum = 0;
    for (const char c : data) sum += static_cast<unsigned char>(c);
    if ((sum & 0xFFFF) != wordAt(file, end))
        out.push_back("its checksum is " + hexWord(wordAt(file, end)) + ", its data sums to " + hexWord(sum & 0xFFFF));
    // In a group each program checks its own length when it is read.
    const std::size_t first = checkVariable(file, kData, end, out, !variablesRead);
    // What follows the first variable: more variables, or stray bytes.
    std::vector<std::string> names = {variableName(file, kData + kVariableName)};
    std::size_t at = first;
    while (at < end) {
        std::vector<std::string> problems;
        const std::size_t next = checkVariable(file, at, end, problems);
        if (!problems.empty()) break;
        names.push_back(variableName(file, at + kVariableName));
        at = next;
    }
    const std::size_t count = names.size();
    if (count > 1 && !variablesRead)
        out.push_back("it holds " + std::to_string(count) + " variables: " + someNames(names));
    if (at < end)
        out.push_back(bytesText(end - at) + (end - at == 1 ? " follows" : " follow") +
                      (count > 1 ? " its variables" : " its variable"));
    return out;
}

}  // namespace kestrel
