// The desktop tests run no game: the start entry creates nothing, and a test makes
// its own application where it needs one.
#include "engine/application.h"

extern "C" void engine_app_init(JNIEnv_*) {}
