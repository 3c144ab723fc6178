/*
 * Offers the spin to the node's action manager as a shared one, and gives the node its own
 * repeating turn if there are no services or the manager declines.
 */
#include "engine/actions/SharedSpin.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Node.h"
#include "engine/core/NodeServices.h"

namespace engine {

void SharedSpin::runOn(Node& node) const {
    if (NodeServices* s = node.services(); s && s->actions.runSharedSpin(node, duration_, degrees_))
        return;
    node.runAction(RepeatForever::create(RotateBy::create(duration_, degrees_)));
}

}  // namespace engine
