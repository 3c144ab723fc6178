#pragma once

#include "engine/core/Node.h"

namespace screens_test {

template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> out;
    if (!root) return out;
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->children()) {
        auto more = findAll<T>(child);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

}  // namespace screens_test
