#include "engine/platform/sdl/DesktopRunner.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/director/Engine.h"
#include "engine/platform/AssetFolder.h"
#include "engine/platform/DesignSizeCheck.h"
#include "engine/platform/DeviceLocale.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/desktop/OverlayRenderer.h"
#include "engine/platform/sdl/DesktopWindow.h"
#include "engine/platform/sdl/FastForward.h"
#include "engine/platform/sdl/FramePacer.h"
#include "engine/platform/sdl/QuietAlsa.h"
#include "engine/platform/sdl/RendererChoice.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/text/PangoTextRasteriser.h"

namespace engine {

namespace {

// The program's name: the window's title until the app names its view, the default view's
// name, and the folder of its settings.
constexpr const char* kProgramName = "quobalt";

// Releases SDL's video (and whatever else SDL started) however the run ends.
struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
};

std::string storePathFor(const PlatformOptions& options) {
    if (!options.dataDir.empty()) return options.dataDir + "/settings";
    const std::string folder = desktopDataFolder();
    return folder.empty() ? folder : folder + "settings";
}

// With no display SDL falls back to drivers that draw nowhere; a window nobody can see is
// no way to play, unless such a driver was asked for by name (tests ask for "dummy").
bool onARealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && name == asked) return true;
    SDL_SetError("only the \"%s\" video driver, which shows nothing", driver);
    return false;
}

uint64_t seedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Vsync paces frames only where the display refreshes at the game's own rate.
bool wantsVsync(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

bool hasVsync(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

// The window's loop: events, frames at a fixed 60 per second, presenting.
class DesktopLoop {
  public:
    DesktopLoop(Engine& engine, Application& app, DesktopWindow& window, SdlRenderer& renderer,
                SDL_Renderer* sdlRenderer, DesktopHost& host,
                std::function<void(const std::string&, int)> hostEvent)
        : engine_(engine),
          app_(app),
          host_(host),
          hostEvent_(std::move(hostEvent)),
          window_(window),
          renderer_(renderer),
          sdlRenderer_(sdlRenderer),
          input_({[&engine](TouchPhase p, const Touch& t) { engine.queueTouch(p, t); },
                  [&engine](KeyCode k) { engine.queueKeyReleased(k); }}),
          pacer_(Engine::kFrameTime),
          vsync_(hasVsync(sdlRenderer)) {}

    void run();

  private:
    void handle(const SDL_Event& e);
    bool panelTakes(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void updateGeometry();
    double secondsSinceLast();

    Engine& engine_;
    Application& app_;
    DesktopHost& host_;
    std::function<void(const std::string&, int)> hostEvent_;
    DesktopWindow& window_;
    SdlRenderer& renderer_;
    SDL_Renderer* sdlRenderer_;
    SdlInput input_;
    FastForward fastForward_;
    FramePacer pacer_;
    bool vsync_;
    bool background_ = false;
    bool quit_ = false;
    Uint64 last_ = SDL_GetPerformanceCounter();
};

void DesktopLoop::run() {
    Director& director = engine_.director();
    updateGeometry();
    while (!quit_ && !director.hasEnded()) {
        SDL_Event e;
        const bool stopped = background_ || !director.isAnimating();
        // A stopped loop sleeps in the event queue: nothing runs until something happens.
        if (stopped && SDL_WaitEventTimeout(&e, 250)) handle(e);
        while (!quit_ && SDL_PollEvent(&e)) handle(e);
        if (quit_ || director.hasEnded()) break;

        const double elapsed = secondsSinceLast();
        if (background_ || !director.isAnimating()) {
            pacer_.reset();
            continue;
        }
        updateGeometry();
        const int due = pacer_.advance(elapsed);
        for (int i = 0; i < due && !director.hasEnded(); ++i) {
            // Fast-forward steps more frames of the same length, never longer ones.
            const int frames = fastForward_.framesPerShownFrame(app_.welcomesFastForward());
            for (int k = 0; k < frames && !director.hasEnded(); ++k) {
                // The host's answer reaches the game between frames, as a replay's does.
                if (std::optional<bool> login = host_.takeLoginReport(); login && hostEvent_)
                    hostEvent_("login", *login ? 1 : 0);
                engine_.stepFrame(i == due - 1 && k == frames - 1);
            }
        }
        // A frame like the one before was not sent, and the window still shows it.
        const bool present = due > 0 && !director.hasEnded() && renderer_.frameSent();
        if (present) SDL_RenderPresent(sdlRenderer_);
        // A vsynced present has already waited for the display; otherwise sleep to the next
        // frame instead of spinning.
        if (!vsync_ || !present) {
            double wait = pacer_.secondsUntilNextFrame();
            SDL_Delay(static_cast<Uint32>(std::max(1.0, std::ceil(wait * 1000))));
        }
    }
}

double DesktopLoop::secondsSinceLast() {
    Uint64 now = SDL_GetPerformanceCounter();
    double s =
        static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    return s;
}

void DesktopLoop::updateGeometry() {
    // Without a view there is no design area to place: the picture takes the whole output.
    View* view = engine_.director().view();
    const Size design = view ? view->designResolution() : Size{};
    // The picture keeps the design's shape whatever the window's: the renderer draws into a
    // viewport centred in the output, black around it. SDL puts its viewport back to the
    // whole window on a resize, so it is set again whenever it differs.
    int w = 0, h = 0;
    SDL_Rect box{0, 0, 0, 0};
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) == 0 && w > 0 && h > 0) {
        box = DesktopWindow::letterbox({w, h}, design);
        SDL_Rect now{0, 0, 0, 0};
        SDL_RenderGetViewport(sdlRenderer_, &now);
        if (now.x != box.x || now.y != box.y || now.w != box.w || now.h != box.h)
            SDL_RenderSetViewport(sdlRenderer_, &box);
    }
    renderer_.updateOutputSize();
    if (view) {
        view->setFrameSize(renderer_.outputSize());
        renderer_.setDesignSize(design);
        input_.setMapping({window_.pixelsPerUnit(),
                           {static_cast<float>(box.x), static_cast<float>(box.y)},
                           {static_cast<float>(w), static_cast<float>(h)},
                           view});
    }
}

void DesktopLoop::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    renderer_.invalidate();
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
                    const bool want = wantsVsync(window_.handle());
                    if (want != vsync_ && SDL_RenderSetVSync(sdlRenderer_, want ? 1 : 0) == 0)
                        vsync_ = hasVsync(sdlRenderer_);
                    break;
                }
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateGeometry();
                    renderer_.invalidate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    renderer_.invalidate();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    if (panelTakes(e)) return;
    if (fastForward_.handle(e)) return;
    input_.handle(e);
}

// While the host's panel is up it takes the pointer and the keys, so the game under it hears
// none of them; a release closes it.
bool DesktopLoop::panelTakes(const SDL_Event& e) {
    HostOverlay& overlay = host_.overlay();
    if (!overlay.panelShown()) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
        case SDL_KEYDOWN:
            return true;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
        case SDL_KEYUP:
            overlay.dismissPanel();
            return true;
        default:
            return false;
    }
}

void DesktopLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    app_.applicationDidEnterBackground();
    engine_.director().stopAnimation();
}

void DesktopLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
    engine_.director().startAnimation();
    // Time spent away is not game time.
    pacer_.reset();
    secondsSinceLast();
}

}  // namespace

std::string desktopDataFolder() {
    char* pref = SDL_GetPrefPath("", kProgramName);
    if (!pref) {
        std::fprintf(stderr, "%s: no per-user data folder (%s); settings stay in memory\n",
                     kProgramName, SDL_GetError());
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

int runDesktop(const PlatformOptions& options, const AppRegistration& app,
               const std::function<void(Engine&)>& onEngineReady) {
    // One kind of touch per device: no mouse events made up from fingers, nor the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!designSizeStated(app)) return 1;
    SdlSession session;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !onARealDisplay()) {
        std::fprintf(stderr,
                     "%s: no display found (%s).\n"
                     "  To play without a window, run it headless: %s --headless "
                     "[--frames N] [--script FILE]\n"
                     "  or start it under a virtual display: xvfb-run %s\n",
                     kProgramName, SDL_GetError(), kProgramName, kProgramName);
        return 1;
    }
    // The application exists before the surface so that it can say what the surface needs;
    // it touches the engine only once launching starts.
    std::unique_ptr<Application> application =
        app.createApplication ? app.createApplication() : nullptr;
    if (!application) {
        std::fprintf(stderr, "%s: the game could not start\n", kProgramName);
        return 1;
    }
    SurfaceAttributes attributes;
    application->initSurfaceAttributes(attributes);

    std::string error;
    std::unique_ptr<DesktopWindow> window =
        DesktopWindow::create(options, attributes, app.designSize, kProgramName, error);
    if (!window) {
        std::fprintf(stderr, "%s: cannot open the window: %s\n", kProgramName, error.c_str());
        return 1;
    }
    std::string said;
    SDL_Renderer* sdlRenderer =
        createWindowRenderer(window->handle(), wantsVsync(window->handle()), said);
    if (!sdlRenderer) {
        std::fprintf(stderr, "%s: cannot draw into the window: %s\n", kProgramName, SDL_GetError());
        return 1;
    }
    std::fprintf(stderr, "%s: drawing with %s\n", kProgramName, said.c_str());
    // Its design size is the view's, once the application has stated it.
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::forRenderer(sdlRenderer, {});
    SdlRenderer& rendererRef = *renderer;

    EngineServices services;
    services.storePath = storePathFor(options);
    std::unique_ptr<DesktopHost> host =
        DesktopHost::forDesktop(app.windowTitle.empty() ? kProgramName : app.windowTitle,
                                app.designSize, services.storePath);
    DesktopHost& hostRef = *host;
    services.renderer = std::make_unique<OverlayRenderer>(std::move(renderer), hostRef);
    services.host = std::move(host);
    services.text = std::make_unique<PangoTextRasteriser>();
    services.assetDir = assetFolder();
    quietAlsaErrors();
    services.audioDevice = true;
    services.seed = options.seed.value_or(seedFromClock());
    std::unique_ptr<Engine> engine = Engine::create(std::move(services));
    if (onEngineReady) onEngineReady(*engine);

    int code = 0;
    if (application->applicationDidFinishLaunching()) {
        // A device's host reports its language before the first screen; the desktop has no
        // host, so the user's locale stands in, as a host report at the point where a
        // replay's frame-0 reports arrive, so that a recording keeps it and replays alike.
        if (app.hostEvent)
            if (std::optional<int> language =
                    desktopLanguage(app.languageForLocale, deviceLocale()))
                app.hostEvent("language", *language);
        // And, as a phone's does when its game services connect, whether the profile is in.
        if (app.hostEvent && hostRef.isSignedIn()) app.hostEvent("login", 1);
        Director& director = engine->director();
        if (!director.view()) {
            // A game that made no view of its own is shown in the design area it stated.
            director.setView(std::make_unique<View>(kProgramName));
            director.view()->setDesignResolution(app.designSize, ResolutionPolicy::ExactFit);
        }
        window->setTitle(app.windowTitle.empty() ? director.view()->name() : app.windowTitle);
        if (!app.windowIcon.empty()) window->setIcon(assetFolder() + "/" + app.windowIcon);
        DesktopLoop(*engine, *application, *window, rendererRef, sdlRenderer, hostRef,
                    app.hostEvent)
            .run();
        code = director.exitCode();
    } else {
        std::fprintf(stderr, "%s: the game could not start\n", kProgramName);
        code = 1;
    }

    // The application may still talk to the engine as it goes; the engine's textures go
    // before the renderer that made them, and the window last.
    application.reset();
    engine.reset();
    window.reset();
    return code;
}

}  // namespace engine
