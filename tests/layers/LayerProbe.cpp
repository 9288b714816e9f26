// Compiled by the layer check (tests/layers/CMakeLists.txt) with the usage requirements of one library of the
// program: the first header is one that library includes, the second one it must not find.
#include ORBIKA_PROBE_SEEN
#include ORBIKA_PROBE_UNSEEN
