// Files, touched only at the edges of a run: an input read once, outputs
// written once each and put in place together.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// The whole file, or nothing when it cannot be read (or is a folder).
std::optional<std::string> readWholeFile(const std::string& path);

// The whole file; a failure throws RunError naming the file and the reason.
std::string readFileOrFail(const std::string& path);

// Outputs that appear together or not at all. Each is written to a new
// file in its own folder and renamed over its name, so a link at that name
// is replaced, never written through, and a full disk or a crash leaves
// the earlier output as it was.
class OutputFiles {
public:
    void add(std::string path, std::string content);
    // Writes every file, then renames them into place. A failure throws
    // RunError ("cannot write PATH: REASON") and leaves no new file behind.
    void commit();

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace kestrel
