// The include file that names calculator addresses for this run.
#pragma once

#include <bitset>
#include <string>
#include <unordered_map>

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

class EquateSource {
public:
    // Chooses the include file by calculator, shell and options; empty when
    // this program gets no equates.
    static std::string fileFor(const State& s);

    // The first usable include line whose last five characters are the key
    // ("4755h"), or null. The file is read on first use; a missing file means
    // no equates for the run and one warning on the status line.
    const std::string* find(const State& s, Host& host, const std::string& key);

private:
    bool loaded_ = false;
    std::unordered_map<std::string, std::string> byKey_;
    // The usual keys, four digits and h, as bits: most addresses a program
    // uses are its own and have no line, and this says so without a lookup.
    std::bitset<0x10000> addressKeys_;
};

// The value of a key made of four upper-case hexadecimal digits and "h"
// ("4755h" gives 4755h), or -1 for any other text.
int addressKeyValue(const std::string& key);

}  // namespace kestrel
