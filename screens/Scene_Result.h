#pragma once

#include <memory>

#include "screens/Screen.h"

namespace engine {
class Label;
}  // namespace engine

// Closes every match: the score counts up from 0 in 1.5 s, then retry, close and share
// appear and the review prompt may open. Everything shown comes from g_Data.
class Scene_Result : public Screen<Scene_Result> {
  public:
    static constexpr int kScoreLabelTag = 101;
    static constexpr int kCountUpTag = 102;
    static constexpr double kCountUpSeconds = 1.5;
    // Finished matches since the title, beyond which a new best score asks for a review.
    static constexpr int kMatchesBeforeReview = 4;

    // The count-up display.
    void update(float dt) override;
    // The buttons and the review rule, once, when the count-up ends.
    void fCreateUI();

    void Callback_Close(engine::Node* sender);
    void Callback_Retry(engine::Node* sender);
    void Callback_Share(engine::Node* sender);

  private:
    bool init() override;

    // The score counting up, a child of this screen's for its life.
    engine::Label* scoreLabel_ = nullptr;
};
