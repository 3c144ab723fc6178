/*
 * Turns the live scene graph into JSON fields inside an object the caller has already opened and
 * will close. writeFields puts out the scene's name, the stack depth, the game's own data and the
 * node tree, which writeNode builds by calling itself for each child. The game can add fields at
 * both levels through optional callbacks that write into the same JsonWriter, so the order of
 * calls is the order of the output.
 */
#include "engine/platform/SceneDumper.h"

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/JsonDumpWriter.h"

namespace engine {

std::string SceneDumper::sceneName(const Scene& scene) {
    // Only direct children are looked at; a Layer nested deeper does not name the scene.
    for (Node* child : scene.children())
        if (dynamic_cast<Layer*>(child)) return child->kindName();
    return scene.kindName();
}

void SceneDumper::writeFields(JsonWriter& json, const Director& director) const {
    Scene* running = director.runningScene();
    json.key("scene");
    if (running)
        json.value(sceneName(*running));
    else
        json.null();
    json.key("stack").value(static_cast<long long>(director.stackDepth()));
    json.key("data").beginObject();
    // The object is opened before this test, so without a callback "data" comes out as {} and the
    // key is still there.
    if (app_.dumpData) {
        JsonDumpWriter writer(json);
        app_.dumpData(writer);
    }
    json.endObject();
    json.key("nodes").beginArray();
    // The scene itself gets no entry, only its children; with no running scene "scene" is null and
    // "nodes" is [].
    if (running)
        for (Node* child : running->children()) writeNode(json, *child);
    json.endArray();
}

void SceneDumper::writeNode(JsonWriter& json, const Node& node) const {
    json.beginObject();
    json.key("kind").value(node.kindName());
    json.key("tag").value(node.tag());
    json.key("z").value(node.localZOrder());
    json.key("x").value(static_cast<double>(node.position().x));
    json.key("y").value(static_cast<double>(node.position().y));
    json.key("rotation").value(static_cast<double>(node.rotation()));
    json.key("scaleX").value(static_cast<double>(node.scaleX()));
    json.key("scaleY").value(static_cast<double>(node.scaleY()));
    json.key("opacity").value(static_cast<int>(node.opacity()));
    json.key("visible").value(node.isVisible());
    if (auto* label = dynamic_cast<const Label*>(&node))
        json.key("text").value(std::string_view(label->getString()));
    // "text", "frame", "vx" and "vy" are left out where they do not apply, so a reader of the dump
    // has to treat them as optional.
    if (auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && !sprite->frameName().empty())
        json.key("frame").value(std::string_view(sprite->frameName()));
    if (auto* body = dynamic_cast<const PhysicsBody*>(node.physicsBody())) {
        json.key("vx").value(static_cast<double>(body->velocity().x));
        json.key("vy").value(static_cast<double>(body->velocity().y));
    }
    if (app_.dumpNode) {
        JsonDumpWriter writer(json);
        app_.dumpNode(node, writer);
    }
    json.key("children").beginArray();
    for (Node* child : node.children()) writeNode(json, *child);
    json.endArray();
    json.endObject();
}

}  // namespace engine
