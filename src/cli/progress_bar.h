// A bar on the terminal while a command walks a folder: how many of its
// files are done and which one is under way. Nothing when stderr is no
// terminal.
#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

class ProgressBar {
public:
    ProgressBar(std::size_t total, bool wanted);
    void show(std::size_t done, const std::string& file) const;
    void clear() const;

private:
    std::size_t total_;
    bool shown_;
};

}  // namespace kestrel
