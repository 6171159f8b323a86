/*
 * Builds the three output names from the input's name. It refuses any set of names in which one
 * lacks a dot, two names coincide, one equals the input, or one is a work file of the run.
 */
#include "input/names.h"

namespace kestrel {

// A name with no dot is its own base.
std::string baseName(const std::string& inputName) { return inputName.substr(0, inputName.find('.')); }

void proposeNames(State& s) {
    const std::string base = baseName(s.InputName);
    s.ListFile = base + ".lst";
    s.DisassembledFile = base + ".z80";
    s.UnsquishedFile = base + ".txt";
}

void checkfiles(State& s, Host& host, const std::string& folder) {
    s.InputDir = folder;
    // A missing trailing separator is added once, so InputDir + InputName forms a path.
    if (s.InputDir.empty() || s.InputDir.back() != '/') s.InputDir += '/';
    const std::string& N = s.InputName;
    const std::string& L = s.ListFile;
    const std::string& S = s.DisassembledFile;
    const std::string& T = s.UnsquishedFile;
    auto noDot = [](const std::string& n) { return n.find('.') == std::string::npos; };
    // The run's own work files live in the input folder too.
    auto workName = [](const std::string& n) {
        return n == "temp.dat" || n == "temp1.dat" || n == "temp2.dat";
    };
    const bool bad = noDot(L) || noDot(S) || noDot(T) || N == L || N == S || N == T || L == S ||
                     T == L || T == S || workName(L) || workName(S) || workName(T);
    s.FileError = bad ? " Invalid File Name" : "";
    host.setStatus(s.FileError);
}

}  // namespace kestrel
