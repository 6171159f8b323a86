// What one disassembly pass keeps while it walks the program: the window on
// the program text, the open data line, the outputs and the work records.
#pragma once

#include <bitset>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/equate_source.h"
#include "engine/opcode_table.h"
#include "run/host.h"
#include "state/state.h"

namespace kestrel {

struct PassContext {
    PassContext(State& state, Host& host, const OpcodeIndex& table, EquateSource& equates)
        : s(state), host(host), table(table), equates(equates) {}

    State& s;
    Host& host;
    const OpcodeIndex& table;
    EquateSource& equates;

    // The program as hexadecimal text (temp.dat) and the read position.
    std::string program;
    std::size_t readPos = 0;
    bool atEnd() const { return readPos >= program.size(); }
    std::string readChars(std::size_t n);  // at most n, fewer at the end

    std::string Window;
    bool LineOpen = false;
    std::string LineText;
    std::string ByteField;
    std::size_t Consumed = 0;
    std::string LastTested;
    std::int64_t TotalOpcodes = 0;
    std::int64_t TotalData = 0;
    std::string headerComment;

    // The opcode lists as set up for this pass.
    OpcodeList callJumpList;
    OpcodeList relativeList;
    OpcodeList loadList;

    // Equates of this pass: the keys recorded and the include lines used.
    std::string EquatesSeen;
    std::bitset<0x10000> seenKeys;  // the keys of EquatesSeen of four digits and h
    std::vector<std::string> equateLines;
    std::unordered_map<std::string, std::string> recordedNames;  // by key
    bool EquateFound = false;

    // Label records of this pass: address (4 characters) and name.
    std::vector<std::pair<std::string, std::string>> labelRecords;
    std::unordered_map<std::string, std::string> firstNames;
    void addRecord(const std::string& address, const std::string& name) {
        labelRecords.emplace_back(address, name);
        firstNames.emplace(address, name);
    }
    // The name of the first record this pass made for the address, or null.
    const std::string* firstRecordName(const std::string& address) const {
        const auto it = firstNames.find(address);
        return it == firstNames.end() ? nullptr : &it->second;
    }

    // The listing and the source as written so far.
    std::string lst;
    std::string src;
};

}  // namespace kestrel
