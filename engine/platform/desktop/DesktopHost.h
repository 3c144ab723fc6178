#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Image.h"
#include "engine/core/HostServices.h"
#include "engine/platform/desktop/HostOverlay.h"
#include "engine/platform/desktop/ServicesRecord.h"

namespace engine {

// The host a desktop has instead of a phone's: a local profile that signs in and out and
// answers as a phone's host does, later, through the game's entry point; best scores and
// achievements kept in the data folder and shown in a panel of its own; a share as a text on
// the clipboard and the frame as a picture in the pictures folder; pages in the browser
// where the build names them. Whatever it does, it tells the player at once (a toast or the
// panel) and in the log. It shows no ads.
class DesktopHost : public HostServices {
  public:
    struct Config {
        std::string recordPath;      // the services file; empty keeps it in memory
        std::string picturesFolder;  // where shared pictures go; empty: none are saved
        std::string appName;         // in the share text
        std::string fileStem;        // of the pictures' names
        std::string reviewUrl;       // empty: not available here
        std::string moreGamesUrl;
        Size design;  // the game's design area, which the panel and the toast fit
    };
    // What it needs of the machine, so that tests can stand in.
    struct Machine {
        std::function<bool(const std::string&)> setClipboard;
        std::function<std::string(const std::string&)> openPage;  // empty once started
        std::function<std::time_t()> now;
        // Whether this process owns the data folder (else it writes nothing there).
        std::function<bool()> mayWrite;
        std::function<void(const std::string&)> log;
    };

    DesktopHost(Config config, Machine machine, std::unique_ptr<TextRasteriser> text);
    // The host of a desktop run of `appName`, laid out in `design`, whose settings live at
    // `storePath` (empty: in memory): its record beside them, the user's pictures folder,
    // SDL's clipboard, xdg-open, stderr.
    static std::unique_ptr<DesktopHost> forDesktop(const std::string& appName, Size design,
                                                   const std::string& storePath);

    bool isSignedIn() override { return record_.signedIn(); }
    void signIn() override;
    void signOut() override;
    void showBoard(Board board) override;
    void submitScore(int score) override;
    void reportAchievement(const std::string& id) override;
    void share(std::optional<int> score) override;
    void openReviewPage() override;
    void openMoreGamesPage() override;
    void sendEvent(const std::string& category, const std::string& action,
                   const std::string& label) override;

    // The sign-in state to hand the game before its next frame, once: a host answers later,
    // never inside the game's call.
    std::optional<bool> takeLoginReport();
    const ServicesRecord& record() const { return record_; }
    HostOverlay& overlay() { return overlay_; }

    // A share waits for the next frame drawn, which the renderer hands over without the
    // overlay on it.
    bool wantsPicture() const { return pendingShare_.has_value(); }
    void pictureTaken(const Image& frame);

  private:
    void tell(const std::string& message);
    void save();
    void openPage(const std::string& url, const std::string& what);
    std::string today() const;

    Config config_;
    Machine machine_;
    ServicesRecord record_;
    HostOverlay overlay_;
    std::optional<bool> login_;
    std::optional<std::string> pendingShare_;  // what the toast says of the clipboard
};

}  // namespace engine
