#pragma once

namespace orbika {

// Turns core dumps off for this process: a core of a transfer holds the FTP password, the proxy password and the
// scrambler key in the clear. Also makes the process undumpable, which keeps other processes of the same user from
// attaching to it or reading its memory. Returns whether both took effect.
bool disableCoreDumps();

} // namespace orbika
