/*
 * Writes engine events to a file, one JSON object a line. attach installs observers that each
 * start a line with beginEvent, add their own fields and pass it to write; dump adds a line on
 * request. Failed writes do not interrupt the game: they set failed_, which close reports at the
 * end. open yields the object, then start readies the file for the run or discard gives it up.
 */
#include "engine/platform/Trace.h"

#include <charconv>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/director/Engine.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/OutputFile.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

namespace {

// The store reports values as text; a trace shows them as what they are.
void writeStoreValue(JsonWriter& json, const std::string& text) {
    // Only these exact spellings become booleans; "True" stays a string.
    if (text == "true" || text == "false") {
        json.value(text == "true");
        return;
    }
    long long n = 0;
    // The whole text has to be a number that fits: "120" is written as 120, while "12a" and "1.5"
    // stop early and stay strings, as does a value too large for long long. Leading zeros are
    // lost, so "007" is written as 7.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size())
        json.value(n);
    else
        json.value(std::string_view(text));
}

}  // namespace

std::unique_ptr<Trace> Trace::open(const std::string& path, const AppRegistration& app,
                                   std::string& error) {
    bool created = false;
    std::string why;
    std::FILE* f = OutputFile::open(path, created, why);
    if (!f) {
        error = path + ": cannot write the trace: " + why;
        return nullptr;
    }
    return std::unique_ptr<Trace>(new Trace(f, path, created, app));
}

// The dumper keeps a reference to `app`, so the registration must outlive the trace.
Trace::Trace(std::FILE* file, std::string path, bool created, const AppRegistration& app)
    : file_(file), path_(std::move(path)), created_(created), dumper_(app) {}

std::string Trace::start() {
    std::string why = OutputFile::start(file_, created_);
    return why.empty() ? why : path_ + ": cannot write the trace: " + why;
}

// With file_ null afterwards, later writes are dropped and the destructor does not close the file
// again.
void Trace::discard() {
    detach();
    if (file_) OutputFile::discard(file_, path_, created_);
    file_ = nullptr;
}

// The observers hold `this`, so they are removed before the file is closed and the members go.
Trace::~Trace() {
    detach();
    close();
}

// The clock is stored before any observer is set, so an event that arrives at once already gets
// its frame.
void Trace::attach(Engine& engine, Clock clock) {
    engine_ = &engine;
    clock_ = std::move(clock);
    engine.director().setSceneObserver([this](Scene& scene) {
        JsonWriter json;
        beginEvent(json, "scene");
        json.key("name").value(SceneDumper::sceneName(scene));
        json.endObject();
        write(json);
        // Whoever watches the file while the game runs (the window tests) learns at once
        // which screen runs; screens change a few times a match, so this costs nothing.
        if (file_ && std::fflush(file_) != 0) failed_ = true;
    });
    engine.audio().setPlayObserver([this](const std::string& file) {
        JsonWriter json;
        beginEvent(json, "sound");
        json.key("file").value(std::string_view(file));
        json.endObject();
        write(json);
    });
    engine.store().setWriteObserver([this](const std::string& key, const std::string& value) {
        JsonWriter json;
        beginEvent(json, "store");
        json.key("key").value(std::string_view(key));
        json.key("value");
        writeStoreValue(json, value);
        json.endObject();
        write(json);
    });
    setLogObserver([this](const std::string& line) {
        JsonWriter json;
        beginEvent(json, "log");
        json.key("text").value(std::string_view(line));
        json.endObject();
        write(json);
    });
    JniSupport::setHostCallObserver(
        [this](const std::string& operation, const std::vector<JniSupport::HostArg>& args) {
            JsonWriter json;
            beginEvent(json, "host");
            json.key("call").value(std::string_view(operation));
            json.key("args").beginArray();
            // Each argument keeps its own JSON type. Strings go through string_view, the form used
            // for text throughout, and the other types are passed as they are.
            for (const auto& arg : args)
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::string>)
                            json.value(std::string_view(v));
                        else
                            json.value(v);
                    },
                    arg);
            json.endArray();
            json.endObject();
            write(json);
        });
}

void Trace::detach() {
    if (!engine_) return;
    // The engine's parts are touched only while it is still the current one; otherwise the pointer
    // is compared but never followed. The log and host observers are not reached through an
    // engine, so they are cleared in both cases.
    if (Engine::current() == engine_) {
        engine_->director().setSceneObserver(nullptr);
        engine_->audio().setPlayObserver(nullptr);
        engine_->store().setWriteObserver(nullptr);
    }
    setLogObserver(nullptr);
    JniSupport::setHostCallObserver(nullptr);
    engine_ = nullptr;
}

// Reads the engine it is given, so it also works while nothing is attached; without a clock the
// frame is 0.
void Trace::dump(Engine& engine) {
    JsonWriter json;
    beginEvent(json, "dump");
    dumper_.writeFields(json, engine.director());
    json.endObject();
    write(json);
}

// Leaves the object open: the caller adds its fields and must call endObject before write.
void Trace::beginEvent(JsonWriter& json, const char* type) {
    json.beginObject();
    json.key("frame").value(static_cast<long long>(clock_ ? clock_() : 0));
    json.key("type").value(type);
}

void Trace::write(const JsonWriter& json) {
    // After close or discard an event is dropped silently and does not count as a failure.
    if (!file_) return;
    const std::string& line = json.str();
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
        failed_ = true;
}

bool Trace::close() {
    if (file_) {
        // fclose writes out what is still buffered, so an error may show only here. failed_ is
        // kept, and a second call gives the same answer.
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
    }
    return !failed_;
}

}  // namespace engine
