// The application the engine drives: sets up the view, writes the first-run
// defaults, loads the counters, starts the music and opens the main menu; stops and
// restarts the frame loop and the audio when the application leaves and comes back.
#pragma once

#include "engine/application.h"

class AppDelegate : public engine::Application {
public:
    ~AppDelegate() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
