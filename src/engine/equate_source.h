// The include file that names calculator addresses for this run.
#pragma once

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
};

}  // namespace kestrel
