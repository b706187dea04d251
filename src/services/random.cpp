// The generator is inline in random.h (a whole draw calls it about 140 times); this file
// compiles the header on its own.
#include "services/random.h"
