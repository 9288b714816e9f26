#include "CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace orbika {

bool disableCoreDumps()
{
    const rlimit none = {0, 0};
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return noCore && undumpable;
}

} // namespace orbika
