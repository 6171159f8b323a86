#include "run/selection.h"

#include "base/files.h"

namespace kestrel {

OutputNames proposeOutputNames(const std::string& inputName) {
    const std::string base = inputName.substr(0, inputName.find('.'));
    return {base + ".lst", base + ".z80", base + ".txt"};
}

SelectedFile selectFile(const std::string& path, const std::string& name) {
    SelectedFile selected;
    const auto file = readWholeFile(path);
    if (!file) return selected;
    selected.kind = detectProgramKind(*file, name);
    if (selected.kind && selected.kind->detected) selected.status = kindStatusText(*selected.kind);
    return selected;
}

std::string originFor(const ProgramKind& kind, const std::string& typed) {
    return kind.origin.empty() ? typed : kind.origin;
}

}  // namespace kestrel
