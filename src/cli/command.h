// kestrel-cli's command: one run per file, in order; the finished files are
// put beside the input. Returns the exit status.
#pragma once

namespace kestrel {

int runCommand(int argc, char** argv);

}  // namespace kestrel
