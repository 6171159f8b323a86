#include "run/output_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/files.h"
#include "run/selection.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {

// The member's name as part of a file name: letters, digits, '_' and '-'
// kept, anything else (a '?' for a byte that prints as nothing) as '_'.
std::string memberPart(const std::string& member) {
    std::string part = member;
    for (char& c : part)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return part;
}

// The name with the member's before its extension: GROUP.PROG1.z80.
std::string withMember(const RunRequest& r, const std::string& name) {
    if (r.member.empty()) return name;
    const std::size_t slash = name.rfind('/') + 1;
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < slash) dot = name.size();
    return name.substr(0, dot) + "." + memberPart(r.member) + name.substr(dot);
}

std::string outputPath(const RunRequest& r, const std::string& given) {
    const std::string name = withMember(r, given);
    if (!name.empty() && name.front() == '/') return name;
    if (!r.currentDir.empty() && name.find('/') != std::string::npos) return r.currentDir + name;
    return (r.outputDir.empty() ? r.folder : r.outputDir) + name;
}

// Which output a name is, for "Invalid File Name".
struct NamedOutput {
    const char* role;
    const std::string& name;
};

std::string nameProblem(const NamedOutput& o) {
    const std::string named = std::string("the ") + o.role + "'s name";
    if (o.name.empty()) return named + " is empty";
    if (o.name.back() == '/') return named + " " + o.name + " ends in a slash: it names a folder";
    const std::string file = o.name.substr(o.name.rfind('/') + 1);
    if (file.find('.') == std::string::npos) return named + " " + o.name + " has no dot and extension";
    return {};
}

// What makes two paths one file: the same name (see sameFileKey), or the
// same device and inode.
struct Identity {
    std::vector<std::string> keys;
    std::vector<std::pair<dev_t, ino_t>> inodes;

    bool sameAs(const Identity& other) const {
        const auto shared = [](const auto& a, const auto& b) {
            return std::any_of(a.begin(), a.end(),
                               [&](const auto& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
        };
        return shared(keys, other.keys) || shared(inodes, other.inodes);
    }
};

// The keys of one check's names: each folder's links are resolved once
// (a walk of its path, a system call for each part), however many names
// stand in it.
class FileKeys {
public:
    std::string of(const std::string& path) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(path, ec);
        if (ec) return path;
        const std::string parent = absolute.parent_path().string();
        auto it = folders_.find(parent);
        if (it == folders_.end()) {
            const fs::path folder = fs::weakly_canonical(parent, ec);
            it = folders_.emplace(parent, ec ? absolute.parent_path().lexically_normal() : folder).first;
        }
        return (it->second / absolute.filename()).string();
    }

private:
    std::map<std::string, fs::path> folders_;
};

void addInode(Identity& identity, const std::string& path, bool followLink) {
    struct stat info {};
    if ((followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0)
        identity.inodes.emplace_back(info.st_dev, info.st_ino);
}

// An output's name replaces what is there, a link too: it is the entry
// itself.
Identity outputIdentity(const std::string& path, FileKeys& keys) {
    Identity identity{{keys.of(path)}, {}};
    addInode(identity, path, false);
    return identity;
}

// An input is read through a link at its name: it is the entry and the
// file the entry leads to.
Identity inputIdentity(const std::string& path, FileKeys& keys) {
    Identity identity = outputIdentity(path, keys);
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (!ec) identity.keys.push_back(resolved.string());
    addInode(identity, path, true);
    return identity;
}

// An output and which one it is, for a message.
struct Named {
    const char* role;
    std::string path;
    Identity identity;
    std::string text() const { return std::string("the ") + role + " " + path; }
};

}  // namespace

std::vector<std::string> outputPaths(const RunRequest& request, bool withUnsquished) {
    std::vector<std::string> paths = {outputPath(request, request.outputs.listing),
                                      outputPath(request, request.outputs.source)};
    if (withUnsquished) paths.push_back(outputPath(request, request.outputs.unsquished));
    return paths;
}

std::string symbolFilePath(const RunRequest& request) {
    if (!request.symbolFile.empty()) return outputPath(request, request.symbolFile);
    const std::string& name = request.inputName;
    const std::size_t dot = name.rfind('.');
    const std::string source = outputPath(request, request.outputs.source);
    const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return source.substr(0, source.rfind('/') + 1) + withMember(request, base + ".sym");
}

std::string sameFileKey(const std::string& path) { return FileKeys().of(path); }

std::optional<RunResult> keptOutputs(const RunRequest& r, const std::vector<std::string>& paths,
                                     const std::string& symbolFile) {
    static const char* const kRoles[] = {"listing", "source", "unsquished text"};
    FileKeys keys;
    std::vector<Named> named;
    for (std::size_t i = 0; i < paths.size(); ++i)
        named.push_back({kRoles[i], paths[i], outputIdentity(paths[i], keys)});
    if (!symbolFile.empty()) named.push_back({"symbol file", symbolFile, outputIdentity(symbolFile, keys)});
    const auto invalid = [](const std::string& text) {
        return RunResult{RunEnd::InvalidNames, " Invalid File Name: " + text};
    };
    const std::string input = r.folder + r.inputName;
    std::vector<std::pair<std::string, Identity>> inputs = {{input, inputIdentity(input, keys)}};
    if (r.commandInputs)
        for (const std::string& other : *r.commandInputs) inputs.emplace_back(other, inputIdentity(other, keys));
    for (std::size_t i = 0; i < named.size(); ++i) {
        const Named& o = named[i];
        for (const auto& [path, identity] : inputs)
            if (o.identity.sameAs(identity)) return invalid(o.text() + " is the input " + path);
        for (std::size_t j = i + 1; j < named.size(); ++j)
            if (o.identity.sameAs(named[j].identity))
                return invalid(o.text() + " and " + named[j].text() + " are one file");
    }
    // A symbol file named like another input's listing or source would be
    // written over by that input's run, or read as one of its outputs.
    if (r.commandInputs && !symbolFile.empty())
        for (const std::string& other : *r.commandInputs) {
            const fs::path path(other);
            const std::string folder = path.has_parent_path() ? path.parent_path().string() + "/" : "./";
            const OutputNames names = proposeOutputNames(path.filename().string());
            for (const std::string* name : {&names.listing, &names.source})
                if (named.back().identity.sameAs(outputIdentity(folder + *name, keys)))
                    return invalid(named.back().text() + " is an output of " + other);
        }
    for (const Named& o : named) {
        if (!r.earlierOutputs) break;
        if (const auto it = r.earlierOutputs->find(o.identity.keys.front()); it != r.earlierOutputs->end())
            return RunResult{RunEnd::Failed,
                             "  kept " + o.path + ": it is the output of " + it->second + "; nothing written"};
    }
    for (const std::string& path : paths)
        if (const std::string reason = keepReason(path, r.keepExisting); !reason.empty())
            return RunResult{r.keepExisting ? RunEnd::Kept : RunEnd::Failed,
                             "  kept " + path + ": " + reason + "; nothing written"};
    return std::nullopt;
}

std::string outputNamesProblem(const std::string& inputName, const OutputNames& n, bool withUnsquished) {
    const NamedOutput outputs[] = {{"listing", n.listing}, {"source", n.source}, {"unsquished text", n.unsquished}};
    for (const NamedOutput& o : outputs)
        if (std::string problem = nameProblem(o); !problem.empty()) return problem;
    const std::size_t written = withUnsquished ? 3 : 2;
    for (std::size_t i = 0; i < written; ++i) {
        if (outputs[i].name == inputName)
            return std::string("the ") + outputs[i].role + "'s name " + inputName + " is the input's name";
        for (std::size_t j = i + 1; j < written; ++j)
            if (outputs[i].name == outputs[j].name)
                return std::string("the ") + outputs[i].role + " and the " + outputs[j].role + " are both named " +
                       outputs[i].name;
    }
    return {};
}

}  // namespace kestrel
