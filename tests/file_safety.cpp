/*
 * Runs kestrel-cli in a forked child with its own output wiring, environment, umask and folder,
 * and collects its output and exit status. It also edits little-endian words of link files with
 * the trailing checksum refreshed, and records folder trees as path-to-entry strings that two
 * snapshots can be compared by. A case typically makes a Sandbox, takes a snapshot, runs the
 * command with the sandbox's tmp folder, then snapshots again and calls changedPaths.
 * TmpdirSetting swaps TMPDIR for the test process and puts it back.
 */
#include "file_safety.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>


namespace fs = std::filesystem;

namespace kestrel::test {

namespace {

// The child's side of runCli: its streams, folder and program.
[[noreturn]] void execCli(const std::vector<std::string>& args, const std::string& tmp, const CliSetting& how,
                          int output, int deadPipe) {
    // TMPDIR is set before the setting's environment, so an entry named TMPDIR there wins.
    setenv("TMPDIR", tmp.c_str(), 1);
    for (const auto& [name, value] : how.environment) setenv(name.c_str(), value.c_str(), 1);
    ::umask(how.umask);
    // A failed chdir exits with 127, the same status as a failed exec.
    if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(127);
    dup2(output, 1);
    // Captured makes stderr share the stdout pipe, so both streams interleave in one output
    // string.
    if (how.stderrTo == CliSetting::Stderr::Captured) dup2(output, 2);
    // The read end of this pipe is closed in both processes, so any write to stderr fails with
    // EPIPE or raises SIGPIPE.
    if (how.stderrTo == CliSetting::Stderr::ClosedPipe) dup2(deadPipe, 2);
    if (how.stderrTo == CliSetting::Stderr::Closed) close(2);
    close(output);
    close(deadPipe);
    std::vector<std::string> command;
    // Removes root's permission-override capabilities from the bounding set, so file modes bind a
    // root run too.
    if (how.asPlainUser && geteuid() == 0)
        command = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
    command.push_back(how.program);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

std::string withWord(std::string file, std::size_t at, std::size_t value, bool fixChecksum) {
    // Stored low byte first: value 1234h puts 34h at `at` and 12h after it; bits above 16 are
    // dropped.
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    if (!fixChecksum) return file;
    std::size_t sum = 0;
    // Sums every byte from offset 55 up to, but not including, the last two bytes, which then
    // receive the sum's low 16 bits.
    for (std::size_t i = 55; i < file.size() - 2; ++i) sum += static_cast<unsigned char>(file[i]);
    const std::size_t checksum = file.size() - 2;
    return withWord(std::move(file), checksum, sum & 0xFFFF, false);
}

std::string sealed(std::string file) {
    constexpr std::size_t kData = 55;
    // The header length depends on bytes 6 and 7: 13 unless they are "**". With 13, the body
    // starts at 55+2+13+2 = 72.
    const bool plus = file.compare(6, 2, "**") != 0;
    const std::size_t header = plus ? 13 : 11;
    const std::size_t bodyAt = kData + 2 + header + 2;
    const std::size_t variable = file.size() - 2 - bodyAt;
    file[kData + 4] = 6;  // a protected program
    file.replace(kData + 5, 4, "PROG");
    // The data length at 53 counts everything after offset 55 but the checksum; the last withWord
    // refreshes the checksum.
    file = withWord(file, 53, file.size() - 2 - kData, false);
    file = withWord(file, kData, header, false);
    file = withWord(file, kData + 2, variable, false);
    return withWord(file, bodyAt - 2, variable);
}

CliResult runCli(const std::vector<std::string>& args, const std::string& tmp, const CliSetting& how) {
    CliResult r;
    int output[2], dead[2];
    if (pipe(output) != 0 || pipe(dead) != 0) return r;
    // Closed before fork, so the child inherits no read end either.
    close(dead[0]);  // nobody ever reads this pipe
    const pid_t pid = fork();
    if (pid == 0) {
        close(output[0]);
        execCli(args, tmp, how, output[1], dead[1]);
    }
    // The parent's copy of the write end must be closed first, or the read loop below would never
    // see end of file.
    close(output[1]);
    close(dead[1]);
    if (pid > 0 && how.meanwhile) how.meanwhile(pid);
    char buf[4096];
    ssize_t n;
    // Reads until end of file, retrying a read that a signal interrupted.
    while ((n = read(output[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(output[0]);
    int raw = 0;
    // A failed fork or waitpid leaves status at -1, with whatever output was read.
    if (pid < 0 || waitpid(pid, &raw, 0) != pid) return r;
    if (WIFSIGNALED(raw)) r.killedBy = WTERMSIG(raw);
    // A child ended by SIGKILL (9) gives killedBy 9 and status 137.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : r.killedBy ? 128 + r.killedBy : -1;
    return r;
}

std::string lastLineAbout(const std::string& output, const std::string& path) {
    std::string last;
    for (const std::string& line : linesOf(output))
        if (line.rfind(path + ": ", 0) == 0) last = line.substr(path.size() + 2);
    return last;
}

namespace {

// Files larger than this (a sparse test file) are known by size and time,
// so a snapshot never reads a gigabyte.
constexpr std::uintmax_t kLargestHashed = 64 << 20;

// FNV-1a, 64 bits: enough to see that a file changed.
std::string checksumOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t h = 14695981039346656037ull;
    char buf[65536];
    // The last, partial block still has a gcount above zero, so it is hashed before the loop
    // breaks.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        if (!in) break;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string entryOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "gone";
    char mode[8];
    // All twelve permission bits, setuid, setgid and sticky included, as four octal digits.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string size = std::to_string(st.st_size);
    if (S_ISREG(st.st_mode)) {
        if (static_cast<std::uintmax_t>(st.st_size) > kLargestHashed)
            return std::string("file ") + mode + " " + size + " written " + std::to_string(st.st_mtim.tv_sec) + "." +
                   std::to_string(st.st_mtim.tv_nsec);
        return std::string("file ") + mode + " " + size + " " + checksumOf(path);
    }
    if (S_ISDIR(st.st_mode)) return std::string("folder ") + mode;
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISFIFO(st.st_mode)) return std::string("fifo ") + mode;
    return std::string("other ") + mode;
}

}  // namespace

Snapshot snapshotOf(const std::string& root) {
    Snapshot out;
    out[""] = entryOf(root);
    std::error_code ec;
    // A folder the test made unreadable is listed by its entry alone.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        out[it->path().lexically_relative(root).string()] = entryOf(it->path().string());
    return out;
}

std::vector<std::string> changedPaths(const Snapshot& before, const Snapshot& after) {
    std::set<std::string> changed;
    for (const auto& [path, entry] : before) {
        const auto it = after.find(path);
        if (it == after.end() || it->second != entry) changed.insert(path);
    }
    for (const auto& [path, entry] : after)
        if (!before.count(path)) changed.insert(path);
    // The set both sorts the paths and drops a path found by both loops.
    return {changed.begin(), changed.end()};
}

namespace {

// A temporary folder made inside another one.
TempDir tempDirIn(const std::string& parent) {
    // The TempDir is made while TMPDIR names parent; the old value returns when inParent is
    // destroyed.
    const TmpdirSetting inParent(parent);
    return TempDir();
}

}  // namespace

// The header declares parent before folder, so parent is built first and its path is ready here.
Sandbox::Sandbox() : folder(tempDirIn(parent.path)), tmp(parent.path + "tmp/") { fs::create_directory(tmp); }

// Runs before the members' destructors, so every folder is writable again when the TempDirs are
// destroyed.
Sandbox::~Sandbox() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(parent.path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        // Links are skipped so no folder outside the sandbox gets its permissions changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

// Lexically: a link at the path is the path, not what it leads to.
std::string Sandbox::relative(const std::string& path) const {
    // Both sides are normalised so that "." parts and doubled separators do not affect the result.
    return fs::path(path).lexically_normal().lexically_relative(fs::path(parent.path).lexically_normal()).string();
}

TmpdirSetting::TmpdirSetting(const std::string& path) {
    // Remembers whether TMPDIR existed, so the destructor can unset it rather than leave it set.
    if (const char* old = std::getenv("TMPDIR")) {
        had_ = true;
        saved_ = old;
    }
    setenv("TMPDIR", path.c_str(), 1);
}

TmpdirSetting::~TmpdirSetting() {
    if (had_)
        setenv("TMPDIR", saved_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace kestrel::test
