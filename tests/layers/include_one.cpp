// One header, named by the build, as a source of the layer under test would include it.
#include NOUGHTS_LAYER_HEADER
