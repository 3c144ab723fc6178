#pragma once

#include "engine/core/Application.h"
#include "engine/platform/JsonWriter.h"

namespace engine {

// Lets the game write its own fields of a dump into the object being written.
class JsonDumpWriter : public DumpWriter {
  public:
    explicit JsonDumpWriter(JsonWriter& json) : json_(json) {}

    void field(const std::string& key, long long value) override { json_.key(key).value(value); }
    void field(const std::string& key, double value) override { json_.key(key).value(value); }
    void field(const std::string& key, bool value) override { json_.key(key).value(value); }
    void field(const std::string& key, const std::string& value) override {
        json_.key(key).value(std::string_view(value));
    }

  private:
    JsonWriter& json_;
};

}  // namespace engine
