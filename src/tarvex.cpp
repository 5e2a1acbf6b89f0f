// The public header on its own: this translation unit includes nothing but
// src/tarvex.h, so both builds fail when the header stops compiling by
// itself (a missing include, a declaration out of order) or draws a warning.
// It is also the one source at the top of src/, where R's package checks
// look for the sources of a compiled package.
#include "tarvex.h"
