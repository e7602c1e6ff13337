// The application the engine drives. The game derives one class from Application
// and defines the native start entry, which creates it; a host then calls
// startApplication() and, as the platform says, the background and foreground steps.
#pragma once

struct JNIEnv_;

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Asked before the view is created.
    virtual void initGLContextAttrs() {}

    // The application created by the start entry; null before it has run.
    static Application* getInstance();
};

// Where the platform has put the application: a host tells it each change once, and
// repeated news (a second minimise, say) reaches the application no more.
class AppLifecycle {
public:
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

private:
    bool background_ = false;
};

// Runs the start entry (once per process) and asks the application for its GL context
// attributes, which GLView::glContextAttrs() then holds for the host that makes the
// context. False when no application was created.
bool prepareApplication(JNIEnv_* env = nullptr);

// prepareApplication unless it ran since the last start, then the start step. False when no
// application was created or the step failed.
bool startApplication(JNIEnv_* env = nullptr);

}  // namespace engine

// The native start entry: defined by the game, called once when the library is loaded.
extern "C" void engine_app_init(JNIEnv_* env);
