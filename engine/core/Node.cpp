#include "engine/core/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/SpinCohort.h"
#include "engine/core/NodeBody.h"
#include "engine/core/NodeServices.h"
#include "engine/core/Scene.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {

template <class Child>
bool drawsBefore(const Child& a, int z, uint64_t arrival) {
    return a.z < z || (a.z == z && a.arrival < arrival);
}
}  // namespace

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children go first, so that each unregisters itself while its parent still exists.
    while (!children_.empty()) children_.pop_back();
    if (NodeServices* s = services_) {
        if (hasActions()) s->actions.forget(this);
        if (scheduled_) s->scheduler.unschedule(this);
    }
    if (listenedBy_) listenedBy_->removeForNode(this);
}

void Node::attachChild(std::unique_ptr<Node> child, int z, int tag) {
    // A child's body follows this node's every turn, which a shared spin does not tell.
    if (sharesTurn_) cohort_->ownTurn(*this);
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    if (tag != kNoTag) raw->tag_ = tag;
    raw->arrival_ = nextChildArrival_++;
    // Children are kept in draw order and the newcomer arrives last: a binary search finds
    // its place among a thousand balls without walking them.
    auto pos = std::partition_point(children_.begin(), children_.end(), [&](const auto& c) {
        return drawsBefore(c, z, raw->arrival_);
    });
    children_.insert(pos, Child{z, raw->arrival_, std::move(child)});
    if (Scene* s = scene()) raw->enterScene(*s);
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(childCount());
    for (const Child& c : children_)
        if (c.node) out.push_back(c.node.get());
    return out;
}

Node* Node::getChildByTag(int tag) const {
    for (const Child& c : children_)
        if (c.node && c.node->tag_ == tag) return c.node.get();
    return nullptr;
}

std::vector<Node::Child>::iterator Node::placeOf(const Node* child) {
    // Children stay in draw order and no two share an arrival: a child is found by its own
    // (z, arrival) without walking a layer of a thousand balls.
    auto it = std::partition_point(children_.begin(), children_.end(), [&](const auto& c) {
        return drawsBefore(c, child->z_, child->arrival_);
    });
    return it != children_.end() && it->node.get() == child ? it : children_.end();
}

void Node::dropHoles() {
    while (!children_.empty() && !children_.back().node) {
        children_.pop_back();
        --holes_;
    }
    if (holes_ * 2 <= children_.size()) return;
    std::erase_if(children_, [](const Child& c) { return !c.node; });
    holes_ = 0;
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    auto it = placeOf(child);
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(it->node);
    ++holes_;
    dropHoles();
    owned->cleanupSubtree();
    if (owned->inScene_) owned->exitScene();
    owned->parent_ = nullptr;
    return owned;
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    std::unique_ptr<Node> owned = detachChild(child);
    if (!owned) return;
    // Deferred to the frame's safe point where the engine steps this tree; a tree it does not
    // step runs no action, step or listener that could still be inside the node.
    if (services_) services_->retire(std::move(owned));
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeAllChildren() {
    // The last entry is never a hole (see dropHoles).
    while (!children_.empty()) removeChild(children_.back().node.get());
}

void Node::cleanupSubtree() {
    if (NodeServices* s = services_) {
        if (hasActions()) s->actions.forget(this);
        if (scheduled_) s->scheduler.unschedule(this);
    } else {
        ActionManager::dropHeld(this);
    }
    if (listenedBy_) listenedBy_->removeForNode(this);
    scheduled_ = false;
    listenedBy_ = nullptr;
    for (Child& c : children_)
        if (c.node) c.node->cleanupSubtree();
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isInRunningScene() const {
    const Scene* s = scene();
    return s && s->isRunning();
}

void Node::enterScene(Scene& s) {
    inScene_ = true;
    onEnterScene(s);
    if (NodeServices* services = s.services()) attachServices(*services);
    for (Child& c : children_)
        if (c.node) c.node->enterScene(s);
}

void Node::attachServices(NodeServices& s) {
    services_ = &s;
    if (!actions_.empty()) s.actions.adopt(this);
    if (scheduled_) s.scheduler.schedule(this);
    onServicesAttached(s);
}

void Node::exitScene() {
    for (Child& c : children_)
        if (c.node) c.node->exitScene();
    onExitScene();
    inScene_ = false;
    services_ = nullptr;
}

void Node::onEnterScene(Scene& s) {
    if (body_) body_->enteredScene(s);
}

void Node::onExitScene() {
    if (body_) body_->exitedScene();
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& sib = parent_->children_;
    auto it = parent_->placeOf(this);
    std::unique_ptr<Node> self = std::move(it->node);
    sib.erase(it);
    z_ = z;
    // A re-ordered node comes last among the siblings of its new z.
    arrival_ = parent_->nextChildArrival_++;
    auto pos = std::partition_point(sib.begin(), sib.end(),
                                    [&](const auto& c) { return drawsBefore(c, z, arrival_); });
    sib.insert(pos, Child{z, arrival_, std::move(self)});
    parent_->dropHoles();  // the entry taken out may have been the last
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformChanged();
}

void Node::setRotation(float deg) {
    // Turned from outside: the shared spin goes on as this node's own, and adds this turn.
    if (sharesTurn_) cohort_->ownTurn(*this);
    rotation_ = deg;
    // A turn alone leaves the node's own body where the simulation has it.
    if (body_) body_->rotationChanged();
    descendantsMoved();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformChanged();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformChanged();
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformChanged();
}

void Node::transformChanged() {
    if (body_) body_->transformChanged();
    descendantsMoved();
}

void Node::descendantsMoved() {
    // Bodies follow their node's place in the world, so those below a moved node follow it;
    // only nodes in a scene have bodies in a world.
    if (!inScene_) return;
    for (Child& c : children_) {
        if (!c.node) continue;
        if (c.node->body_) c.node->body_->transformChanged();
        c.node->descendantsMoved();
    }
}

Affine Node::nodeToParentTransform() const {
    Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Clockwise degrees are a negative turn in a y-up frame.
    return Affine::translation(position_) * Affine::rotation(-rotation() / kDegreesPerRadian) *
           Affine::scaling(scaleX_, scaleY_) * Affine::translation(-anchorPts);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    Affine t = nodeToParentTransform();
    Vec2 c[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                 t.apply({contentSize_.width, contentSize_.height}),
                 t.apply({0, contentSize_.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return;
    if (services_)
        services_->actions.add(this, std::move(action));
    else
        ActionManager::hold(this, std::move(action));
}

void Node::stopAllActions() {
    if (services_)
        services_->actions.stopAll(this);
    else
        ActionManager::dropHeld(this);
}

size_t Node::numberOfRunningActions() const {
    return actions_.countIf([](const Action& a) { return !a.isDone(); }) + (sharesTurn_ ? 1 : 0);
}

float Node::sharedRotation() const {
    return cohort_->rotationOf(*this);
}

void Node::scheduleUpdate() {
    scheduled_ = true;
    if (services_) services_->scheduler.schedule(this);
}

void Node::unscheduleUpdate() {
    if (!scheduled_) return;
    scheduled_ = false;
    if (services_) services_->scheduler.unschedule(this);
}

void Node::setPhysicsBody(std::unique_ptr<NodeBody> body) {
    // The new body hears of the turns itself.
    if (sharesTurn_) cohort_->ownTurn(*this);
    if (body_ && inScene_) body_->exitedScene();
    body_ = std::move(body);
    if (!body_) return;
    body_->attachedTo(*this);
    if (inScene_)
        if (Scene* s = scene()) body_->enteredScene(*s);
}

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    Affine world = parentToWorld * nodeToParentTransform();
    // Children live all over the heap: the one two ahead is asked for while this one is
    // drawn (a hint only).
    auto ahead = [&](size_t i) {
        if (i + 2 < children_.size()) __builtin_prefetch(children_[i + 2].node.get());
    };
    size_t i = 0;
    for (; i < children_.size() && children_[i].z < 0; ++i) {
        ahead(i);
        if (Node* c = children_[i].node.get()) c->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < children_.size(); ++i) {
        ahead(i);
        if (Node* c = children_[i].node.get()) c->visit(renderer, world);
    }
}

std::string Node::kindName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const std::string prefix = "engine::";
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    return name;
}

}  // namespace engine
