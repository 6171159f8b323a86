// A header of the lowest layer that includes one of a higher layer: the
// layer check refuses it (tests/CMakeLists.txt).
#pragma once

#include "run/start_command.h"
