/*
 * Keeps track of the current application and passes the host's start, background and foreground
 * steps on to it. Constructing an Application registers it, which is how prepareApplication finds
 * out whether the start entry created one. Each step begins a new piece of work first, so whatever
 * the application asks for is counted under it.
 */
#include "engine/application.h"

#include "engine/director.h"
#include "engine/store.h"

namespace engine {
namespace {
Application* current = nullptr;
bool attributesAsked = false;  // by prepareApplication, for the start that follows
}

Application::Application() { current = this; }

Application::~Application() {
    // A newer application may have registered since; destroying the older one must not remove it.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

void AppLifecycle::enterBackground() {
    if (background_) return;
    background_ = true;
    Director::instance().beginWork();
    if (current) current->applicationDidEnterBackground();
    store().waitUntilWritten();  // the platform may end a program in the background
}

void AppLifecycle::enterForeground() {
    if (!background_) return;
    background_ = false;
    Director::instance().beginWork();
    if (current) current->applicationWillEnterForeground();
}

bool prepareApplication(JNIEnv_* env) {
    if (!current) engine_app_init(env);
    if (!current) return false;
    current->initGLContextAttrs();
    attributesAsked = true;
    return true;
}

bool startApplication(JNIEnv_* env) {
    if (!attributesAsked && !prepareApplication(env)) return false;
    attributesAsked = false;
    Director::instance().beginWork();
    return current->applicationDidFinishLaunching();
}

}  // namespace engine
