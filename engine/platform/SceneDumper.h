#pragma once

#include <string>

#include "engine/core/Application.h"
#include "engine/platform/JsonWriter.h"

namespace engine {

class Director;
class Node;
class Scene;

// Writes the fields of a trace's "dump" event: the running scene's name and the stack's
// depth, the game's state record and the running scene's node tree.
class SceneDumper {
  public:
    explicit SceneDumper(const AppRegistration& app) : app_(app) {}

    // Into the object `json` has open.
    void writeFields(JsonWriter& json, const Director& director) const;
    void writeNode(JsonWriter& json, const Node& node) const;

    // What a trace calls a scene: the class of its first layer, else of the scene itself.
    static std::string sceneName(const Scene& scene);

  private:
    const AppRegistration& app_;
};

}  // namespace engine
