#include "engine/platform/Recorder.h"

#include "engine/director/Engine.h"
#include "engine/platform/OutputFile.h"

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

// Passes every call on to the game's application, telling the recorder of the trips to the
// background and back on the way.
class RecordingApplication : public Application {
  public:
    RecordingApplication(std::unique_ptr<Application> app, std::function<void(Kind)> note,
                         std::function<void(uint64_t)> gone)
        : app_(std::move(app)), note_(std::move(note)), gone_(std::move(gone)) {}
    // A live session ends with its application; the engine may go before the recorder can
    // ask how many frames it stepped.
    ~RecordingApplication() override {
        if (Engine* e = Engine::current()) gone_(e->frameIndex());
    }

    void initSurfaceAttributes(SurfaceAttributes& a) override { app_->initSurfaceAttributes(a); }
    bool applicationDidFinishLaunching() override { return app_->applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override {
        note_(Kind::Background);
        app_->applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        note_(Kind::Foreground);
        app_->applicationWillEnterForeground();
    }
    bool welcomesFastForward() const override { return app_->welcomesFastForward(); }

  private:
    std::unique_ptr<Application> app_;
    std::function<void(Kind)> note_;
    std::function<void(uint64_t)> gone_;
};

}  // namespace

std::unique_ptr<Recorder> Recorder::open(const std::string& path, std::string& error) {
    bool created = false;
    std::string why;
    std::FILE* f = OutputFile::open(path, created, why);
    if (!f) {
        error = path + ": cannot write the recording: " + why;
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(f, path, created));
}

Recorder::Recorder(std::FILE* file, std::string path, bool created)
    : file_(file), path_(std::move(path)), created_(created) {}

std::string Recorder::start() {
    std::string why = OutputFile::start(file_, created_);
    return why.empty() ? why : path_ + ": cannot write the recording: " + why;
}

void Recorder::discard() {
    detach();
    if (file_) OutputFile::discard(file_, path_, created_);
    file_ = nullptr;
}

Recorder::~Recorder() {
    detach();
    if (file_) finish();
}

void Recorder::writeSeed(uint64_t seed) {
    std::string line = ReplayScript::formatSeed(seed) + "\n";
    if (file_ && std::fputs(line.c_str(), file_) == EOF) failed_ = true;
}

void Recorder::attach(Engine& engine, Clock clock) {
    engine_ = &engine;
    clock_ = std::move(clock);
    engine.setInputObserver([this](uint64_t, const Engine::InputEvent& e) {
        ScriptCommand c;
        if (e.isKey) {
            // Only the back key reaches the game; nothing else replays.
            if (e.key != KeyCode::Back) return;
            c.kind = Kind::KeyReleaseBack;
        } else {
            switch (e.phase) {
                case TouchPhase::Began:
                    c.kind = Kind::TouchBegin;
                    break;
                case TouchPhase::Moved:
                    c.kind = Kind::TouchMove;
                    break;
                case TouchPhase::Ended:
                    c.kind = Kind::TouchEnd;
                    break;
                case TouchPhase::Cancelled:
                    c.kind = Kind::TouchCancel;
                    break;
            }
            c.touchId = e.touch.id;
            c.location = e.touch.location;
        }
        record(std::move(c));
    });
}

void Recorder::detach() {
    if (engine_ && Engine::current() == engine_) {
        framesStepped_ = engine_->frameIndex();
        engine_->setInputObserver(nullptr);
    }
    engine_ = nullptr;
}

AppRegistration Recorder::wrap(const AppRegistration& app) {
    AppRegistration wrapped = app;
    auto note = [this](Kind kind) {
        ScriptCommand c;
        c.kind = kind;
        record(std::move(c));
    };
    auto gone = [this](uint64_t frames) { framesStepped_ = frames; };
    wrapped.createApplication = [create = app.createApplication, note,
                                 gone]() -> std::unique_ptr<Application> {
        auto inner = create ? create() : nullptr;
        if (!inner) return nullptr;
        return std::make_unique<RecordingApplication>(std::move(inner), note, gone);
    };
    wrapped.hostEvent = [this, inner = app.hostEvent](const std::string& event, int value) {
        ScriptCommand c;
        c.value = value;
        c.kind = event == "language" ? Kind::HostLanguage
                 : event == "phone"  ? Kind::HostPhone
                                     : Kind::HostLogin;
        if (event == "language" || event == "phone" || event == "login") record(std::move(c));
        if (inner) inner(event, value);
    };
    return wrapped;
}

uint64_t Recorder::now() const {
    if (clock_) return clock_();
    return lastFrame_;
}

void Recorder::record(ScriptCommand command) {
    command.frame = std::max(now(), lastFrame_);
    lastFrame_ = command.frame;
    std::string line = ReplayScript::format(command) + "\n";
    if (file_ && std::fputs(line.c_str(), file_) == EOF) failed_ = true;
}

bool Recorder::finish(std::optional<uint64_t> lastFrame) {
    if (!file_) return !failed_;
    if (engine_ && Engine::current() == engine_) framesStepped_ = engine_->frameIndex();
    if (!lastFrame && framesStepped_ > 0) lastFrame = framesStepped_ - 1;
    ScriptCommand end;
    end.kind = Kind::End;
    end.frame = std::max(lastFrame.value_or(lastFrame_), lastFrame_);
    std::string line = ReplayScript::format(end) + "\n";
    if (std::fputs(line.c_str(), file_) == EOF) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace engine
