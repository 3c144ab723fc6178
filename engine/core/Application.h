#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/director/View.h"

namespace engine {

class Node;

// The game's side of the app's life; the platform calls it.
class Application {
  public:
    virtual ~Application() = default;
    // Before the drawing surface exists.
    virtual void initSurfaceAttributes(SurfaceAttributes& /*attributes*/) {}
    // Launching finished: set up the view and run the first scene. False aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // True while the game only plays itself out and nothing the player does matters until it
    // ends (balls in flight, say): a platform may then step several frames, each of the same
    // fixed length, for every frame it shows. The game's frames and results stay the same.
    virtual bool welcomesFastForward() const { return false; }
};

// Writes the fields of one JSON object of a dump.
class DumpWriter {
  public:
    virtual ~DumpWriter() = default;
    virtual void field(const std::string& key, long long value) = 0;
    virtual void field(const std::string& key, double value) = 0;
    virtual void field(const std::string& key, bool value) = 0;
    virtual void field(const std::string& key, const std::string& value) = 0;
};

// What the game hands the platform: its application, what dumps and replays need of it.
struct AppRegistration {
    std::function<std::unique_ptr<Application>()> createApplication;
    // The game's state record, field by field ("data" of a dump).
    std::function<void(DumpWriter&)> dumpData;
    // Fields of the game's own on a node (block hit points, ball activity).
    std::function<void(const Node&, DumpWriter&)> dumpNode;
    // A host report: "language", "phone" or "login" with its value, from a replay script or
    // from the desktop standing in for the host.
    std::function<void(const std::string& event, int value)> hostEvent;
    // The language the host would report for a device in this locale ("fr_CA.UTF-8"), if
    // the game has one; the desktop, having no host, reports it at launch.
    std::function<std::optional<int>(const std::string& locale)> languageForLocale;
    // Seeds the game's own generators (the block placement generator).
    std::function<void(unsigned long seed)> seed;
    // What a desktop shows on the game's window: its title (the view's name when empty) and
    // an image of the asset folder as its icon (none when empty).
    std::string windowTitle;
    std::string windowIcon;
    // The area the game lays its screens out in, in design points, which its view states
    // again at launch. A platform needs it before: the headless surface has a pixel a point
    // of it, a window's first size takes its shape. A platform refuses to start without one.
    Size designSize;
};

// Defined by the game; the platform's main() calls it once.
AppRegistration applicationRegistration();

}  // namespace engine
