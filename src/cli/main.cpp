// kestrel-cli: the command line.
#include "cli/command.h"

int main(int argc, char** argv) { return kestrel::runCommand(argc, argv); }
