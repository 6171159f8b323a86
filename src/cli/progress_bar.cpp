/*
 * Draws a one-line bar on stderr and rewrites it in place with a carriage return and an
 * erase-to-end-of-line sequence. The constructor decides once whether the bar shows at all; if it
 * does not, show and clear do nothing.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <iostream>

#include "cli/terminal_text.h"

namespace kestrel {

namespace {

constexpr std::size_t kWidth = 30;
// The file's name is cut to its last characters: the line never wraps.
constexpr std::size_t kNameRoom = 40;

}  // namespace

ProgressBar::ProgressBar(std::size_t total, bool wanted) : total_(total), shown_(wanted && isatty(2) == 1) {}

void ProgressBar::show(std::size_t done, const std::string& file) const {
    if (!shown_ || total_ == 0) return;
    // With a total of 8 and 3 done, filled is 3*30/8 = 11, giving 11 '#' and 19 '.'.
    const std::size_t filled = done * kWidth / total_;
    std::string name = terminalText(file);
    // A 50-character name keeps its last 37 characters behind "...", which is 40 characters in
    // all.
    if (name.size() > kNameRoom) name = "..." + name.substr(name.size() - kNameRoom + 3);
    std::cerr << "\r[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " + std::to_string(done) +
                     "/" + std::to_string(total_) + " " + name + "\x1b[K";
}

void ProgressBar::clear() const {
    if (shown_) std::cerr << "\r\x1b[K";
}

}  // namespace kestrel
