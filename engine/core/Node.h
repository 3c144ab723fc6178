#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionList.h"
#include "engine/core/Math.h"

namespace engine {

class EventDispatcher;
class NodeBody;
class Renderer;
class Scene;
class SpinCohort;
struct NodeServices;

// A node of the scene graph. Position is where the anchor sits in the parent; rotation is in
// degrees clockwise; opacity and colour belong to this node alone and do not cascade.
// Children are kept in order of z, then of insertion.
class Node {
  public:
    static constexpr int kNoTag = -1;

    static std::unique_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    // Takes the child and returns it as an observing pointer of its own type.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0, int tag = kNoTag) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    Node* parent() const { return parent_; }
    // A snapshot in draw order, safe to walk while removing children.
    std::vector<Node*> children() const;
    // Calls f with each child in draw order without copying the list, for walks over a
    // thousand balls: f must not add or remove children of this node.
    template <class F>
    void forEachChild(F&& f) const {
        // Children live all over the heap: the one two ahead is asked for while f works on
        // this one (a hint only).
        const size_t n = children_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 2 < n) __builtin_prefetch(children_[i + 2].node.get());
            if (Node* child = children_[i].node.get()) f(child);
        }
    }
    size_t childCount() const { return children_.size() - holes_; }
    Node* getChildByTag(int tag) const;
    // Detaches at once (lookups stop finding it, its actions, per-frame step, listeners and
    // body stop), frees at the next safe point of the frame.
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    // The scene at the root of this node's tree, or nullptr.
    Scene* scene() const;
    // In the tree of the director's running scene (and so stepped, drawn and listened to).
    bool isInRunningScene() const;
    // The engine's services, while this node is in a scene the director has taken.
    NodeServices* services() const { return services_; }

    // --- properties ---
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);

    Vec2 position() const { return position_; }
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    // A node turning with others as one (SharedSpin) reads its rotation from their turn.
    float rotation() const { return sharesTurn_ ? sharedRotation() : rotation_; }
    virtual void setRotation(float degreesClockwise);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    virtual void setScale(float s) { setScale(s, s); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(Vec2 a);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    uint8_t opacity() const { return opacity_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- coordinates ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle's bounds in the parent's coordinates.
    Rect boundingBox() const;

    // --- actions and per-frame step ---
    // Starts now; first advances in the next frame.
    void runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    size_t numberOfRunningActions() const;
    // Calls update(dt) once a frame while this node is in the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- physics ---
    void setPhysicsBody(std::unique_ptr<NodeBody> body);
    NodeBody* physicsBody() const { return body_.get(); }

    // --- drawing ---
    void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& /*renderer*/, const Affine& /*nodeToWorld*/) {}

    // The class name without the engine's namespace ("Sprite", "Scene_Game"), for dumps.
    std::string kindName() const;

  protected:
    // Frees the children now (a scene does so before its world goes).
    void destroyChildren() {
        while (!children_.empty()) children_.pop_back();
        holes_ = 0;
    }
    // Called when this node joins or leaves the tree of a scene.
    virtual void onEnterScene(Scene& scene);
    virtual void onExitScene();
    // Called when this node's scene hands it the engine's services (on joining a scene that
    // has them, or when the director takes its scene).
    virtual void onServicesAttached(NodeServices& /*services*/) {}

  private:
    friend class ActionManager;
    friend class EventDispatcher;
    friend class Scene;
    friend class SpinCohort;

    void attachChild(std::unique_ptr<Node> child, int z, int tag);
    std::unique_ptr<Node> detachChild(Node* child);
    struct Child;
    // Where a child of this node sits in children_ (end() if it is not one).
    std::vector<Child>::iterator placeOf(const Node* child);
    // Lets go of the holes removals left, once they are many or at the end.
    void dropHoles();
    void cleanupSubtree();
    const Node* root() const {
        const Node* n = this;
        while (n->parent_) n = n->parent_;
        return n;
    }
    void enterScene(Scene& scene);
    void exitScene();
    // Hands this subtree the services, and them what each node was asked while it had none.
    void attachServices(NodeServices& services);
    void transformChanged();
    void descendantsMoved();
    float sharedRotation() const;
    // Whether the action manager has anything of this node to let go of when it leaves.
    bool hasActions() const { return hasActionsEntry_ || !actions_.empty() || cohort_; }

    // What a frame reads of every node (the action pass, the game's walks, the physics
    // write-back) comes first, together.
    Node* parent_ = nullptr;
    std::unique_ptr<NodeBody> body_;
    ActionList actions_;
    int tag_ = kNoTag;
    float rotation_ = 0;
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;
    bool inScene_ = false;
    bool visible_ = true;
    bool scheduled_ = false;
    bool hasActionsEntry_ = false;
    // Its spin is the cohort's (its rotation is read from there), and it is a cohort itself.
    bool sharesTurn_ = false;
    bool isCohort_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int z_ = 0;
    // Children in draw order, each with its place's key. A removed child leaves a hole that
    // keeps its key, so that the order stays searchable, until the holes are half the list:
    // removing balls one by one from a layer of a thousand does not shift the rest each time.
    struct Child {
        int z;
        uint64_t arrival;
        std::unique_ptr<Node> node;  // null for a hole
    };
    std::vector<Child> children_;
    size_t holes_ = 0;
    uint64_t arrival_ = 0;
    size_t actionsSlot_ = 0;  // where the action manager keeps this node, while it does
    // The nodes of a SharedSpin are stepped together by a cohort in the manager's list, this
    // one at its place there, instead of each having a place in the list.
    SpinCohort* cohort_ = nullptr;
    size_t cohortSlot_ = 0;
    NodeServices* services_ = nullptr;
    // Where the listeners bound to or owned by this node are, if any: they leave with it
    // even when it never had the services (a screen built and freed before it ran).
    EventDispatcher* listenedBy_ = nullptr;
    uint64_t nextChildArrival_ = 0;  // siblings only are ordered by arrival
};

}  // namespace engine
