#pragma once

#include <memory>

#include "screens/Screen.h"

// The game's home: the title with its turning ball, the start button and seven small ones.
// The title labels and the buttons live in `buttonLayer_`, so that a language change or a
// sign-in report can rebuild them without touching the rest.
class Scene_Title : public Screen<Scene_Title> {
  public:
    static constexpr int kLanguageBoxZ = 999;

    // The refresh step: rebuilds the buttons when the host or the language button asked.
    void update(float dt) override;
    void fInit_buttons();

    void Callback_Start(engine::Node* sender);
    void Callback_MoreGame(engine::Node* sender);
    void Callback_Board(engine::Node* sender);
    void Callback_Achie(engine::Node* sender);
    void Callback_GCLog(engine::Node* sender);
    void Callback_Share(engine::Node* sender);
    void Callback_Sound(engine::Node* sender);
    void Callback_Langu(engine::Node* sender);
    void Callback_Quit(engine::Node* sender);

  private:
    bool init() override;

    engine::Layer* buttonLayer_ = nullptr;
    bool complete_ = true;
};
