// The native start entry: the engine's glue calls it once when the library is
// loaded; it logs its own name and creates the one application object.
#include "app/AppDelegate.h"
#include "engine/log.h"

extern "C" void engine_app_init(JNIEnv_*) {
    engine::logPrint(engine::LogPriority::Debug, "main", "engine_app_init");
    static AppDelegate application;  // lives as long as the process
}
