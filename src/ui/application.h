// What the program sets on the application before its first window opens.
#pragma once

namespace kestrel::ui {

// Names, version, icon and desktop entry. No display name is set: the
// window system would append it to every title ("Kestrel ...Working —
// Kestrel"), and each title reads as its caption alone.
void setUpApplication();

}  // namespace kestrel::ui
