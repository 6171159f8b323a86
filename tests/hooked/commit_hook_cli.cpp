// kestrel-cli with a hook in its commits, for tests that need something to
// happen at a chosen point of one: KESTREL_COMMIT_HOOK="STEP ACTION", STEP
// as setCommitHook counts (0: before the signals are held, N: after the
// Nth rename), ACTION one of
//   signal N       raise signal N (several: "signal 2 signal 15")
//   folder PATH    make a folder at PATH, so that a later rename fails
//   pause PATH     make the file PATH and wait until it is removed
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "base/files.h"
#include "cli/command.h"

namespace {

int hookStep = -1;
std::string hookActions;

void onCommitStep(int step) {
    if (step != hookStep) return;
    std::istringstream actions(hookActions);
    std::string action, value;
    while (actions >> action >> value) {
        if (action == "signal") raise(std::atoi(value.c_str()));
        if (action == "folder") mkdir(value.c_str(), 0755);
        if (action == "pause") {
            close(creat(value.c_str(), 0644));
            for (int wait = 0; wait < 2000 && access(value.c_str(), F_OK) == 0; ++wait) usleep(10000);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* hook = std::getenv("KESTREL_COMMIT_HOOK")) {
        std::istringstream in(hook);
        in >> hookStep;
        std::getline(in, hookActions);
        kestrel::setCommitHook(onCommitStep);
    }
    return kestrel::runCommand(argc, argv);
}
