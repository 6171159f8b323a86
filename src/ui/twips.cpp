/*
 * Scales the layout with the font's height, never below one.
 */
#include "twips.h"

#include <algorithm>

namespace kestrel::ui {

double layoutScale(int fontHeight) { return std::max(1.0, fontHeight / 13.0); }

}  // namespace kestrel::ui
