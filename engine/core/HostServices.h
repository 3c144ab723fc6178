#pragma once

#include <optional>
#include <string>

namespace engine {

// What a game asks of the application that hosts it, beyond the engine: game services
// (sign-in, leaderboard, achievements), sharing, store pages and analytics. On a phone the
// host's own code answers through JNI; where no such host is loaded the platform gives the
// engine one of these. This default is silent, as a run with no host at all: headless runs
// keep it, so that what they do never depends on the machine.
//
// A host answers sign-in attempts later, through the game's own entry points, never from
// inside the call.
class HostServices {
  public:
    enum class Board { Leaderboard, Achievements };

    virtual ~HostServices() = default;
    virtual bool isSignedIn() { return false; }
    virtual void signIn() {}
    virtual void signOut() {}
    virtual void showBoard(Board /*board*/) {}
    virtual void submitScore(int /*score*/) {}
    virtual void reportAchievement(const std::string& /*id*/) {}
    // A share of the game, or of a match's score.
    virtual void share(std::optional<int> /*score*/) {}
    virtual void openReviewPage() {}
    virtual void openMoreGamesPage() {}
    virtual void sendEvent(const std::string& /*category*/, const std::string& /*action*/,
                           const std::string& /*label*/) {}
};

}  // namespace engine
