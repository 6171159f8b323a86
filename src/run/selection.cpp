/*
 * Turns a chosen path into a program kind and a status text. The file is read through readInput,
 * which lets a Flash application exceed the link-file limit but reports any other oversized
 * content as TooLarge. Outcomes other than Read become messages through unreadableText. Output
 * names are derived from the input's name alone.
 */
#include "run/selection.h"

#include "base/files.h"
#include "link/flash_application.h"

namespace kestrel {

OutputNames proposeOutputNames(const std::string& inputName) {
    // find gives npos when there is no dot, so substr keeps the whole name: "GAME" gives GAME.lst,
    // and "a.b.8xp" is cut at the first dot and gives a.lst.
    const std::string base = inputName.substr(0, inputName.find('.'));
    return {base + ".lst", base + ".z80", base + ".txt"};
}

FileRead readInput(const std::string& path) {
    // Applications fill at most a few hundred 16 KiB pages.
    constexpr std::uintmax_t kLargestFlashFile = 8u << 20;
    FileRead read = readRegularFile(path, kLargestFlashFile);
    // Content larger than a link file is kept only when it starts with the Flash signature;
    // anything else is emptied, and its size is kept for the message.
    if (read.outcome == FileRead::Outcome::Read && read.content.size() > link_layout::kLargestFile &&
        !read.content.starts_with(link_layout::kFlashSignature)) {
        read.outcome = FileRead::Outcome::TooLarge;
        read.size = read.content.size();
        read.content.clear();
    }
    return read;
}

SelectedFile selectFile(const std::string& path, const std::string& name) {
    SelectedFile selected;
    const FileRead read = readInput(path);
    if (read.outcome != FileRead::Outcome::Read) {
        selected.status = unreadableText(read, name);
        return selected;
    }
    selected.kind = detectProgramKind(read.content, name);
    // A Flash file's status comes from its parsed header; otherwise only a detected kind sets a
    // status, so an undetected kind leaves it empty.
    if (isFlashFile(read.content))
        selected.status = flashFileText(readFlashFile(read.content, name));
    else if (selected.kind && selected.kind->detected)
        selected.status = kindStatusText(*selected.kind);
    return selected;
}

std::string unreadableText(const FileRead& read, const std::string& name) {
    switch (read.outcome) {
    case FileRead::Outcome::NotRegular:
        return "Not a regular file: " + name + " is " + read.reason;
    case FileRead::Outcome::TooLarge:
        return "Too large for a calculator program: " + name + " holds " + std::to_string(read.size) + " bytes";
    case FileRead::Outcome::Read:
    case FileRead::Outcome::Failed:
        break;
    }
    // Read and Failed both land here and give the generic message with the read's reason.
    return "Cannot read " + name + ": " + read.reason;
}

std::string flashFileText(const FlashFile& app) {
    if (!app.problem.empty()) return app.problem;
    const std::size_t pages = app.pages.size();
    return "TI-" + std::string(calculatorModel(app.calculator).name) + " Flash application " + app.name + ", " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

std::string originFor(const ProgramKind& kind, const std::string& typed) {
    return kind.origin.empty() ? typed : kind.origin;
}

}  // namespace kestrel
