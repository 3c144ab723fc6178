/*
 * Provides score boards, achievements, sign-in, sharing and web pages on a desktop computer.
 * Lasting state lives in record_, whose setters return whether a save is due, and messages go to
 * the player through overlay_. Clipboard, browser, clock, log and write permission are reached
 * through the functions in machine_, which forDesktop fills in; `now` must be set, while the
 * others may be empty. Sharing takes two calls: share copies the text and keeps a message, and
 * pictureTaken later saves the frame and shows both results together.
 */
#include "engine/platform/desktop/DesktopHost.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/director/Engine.h"
#include "engine/platform/ScreenshotFile.h"
#include "engine/platform/desktop/PageOpener.h"
#include "engine/platform/desktop/PicturesFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/PangoTextRasteriser.h"

namespace engine {

namespace {

std::string formatted(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // strftime returns 0 when the result does not fit, and the buffer is then undefined, so an
    // empty string is returned instead.
    return std::strftime(text, sizeof text, format, &local) ? text : "";
}

// Tries the account database, then USER, then a fixed phrase, so the sign-in message always has a
// name to show.
std::string userName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "this computer's user";
}

// `~/` for the home folder in what the player reads.
std::string shortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    const std::string h = home;
    // The slash after the prefix is what makes it a match. With HOME as "/home/me",
    // "/home/me/Pictures" becomes "~/Pictures", but "/home/me2/a.png" stays whole. The home folder
    // alone is not shortened.
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

}  // namespace

// By the time overlay_ is built the parameter `config` has been moved from, so the size is read
// from config_. That needs config_ to be declared before overlay_, as members are initialised in
// the order of declaration.
DesktopHost::DesktopHost(Config config, Machine machine, std::unique_ptr<TextRasteriser> text)
    : config_(std::move(config)),
      machine_(std::move(machine)),
      overlay_(std::move(text), config_.design) {
    std::string warning;
    record_ = ServicesRecord::load(config_.recordPath, warning);
    if (!warning.empty() && machine_.log) machine_.log(warning);
}

std::unique_ptr<DesktopHost> DesktopHost::forDesktop(const std::string& appName, Size design,
                                                     const std::string& storePath) {
    Config config;
    config.design = design;
    // The record sits beside the settings store: a store at "data/settings" gives "data/services".
    if (!storePath.empty())
        config.recordPath = (std::filesystem::path(storePath).parent_path() / "services").string();
    config.picturesFolder = picturesFolder();
    config.appName = appName;
    config.fileStem = "quobalt";
    // When one of these addresses is empty, openPage tells the player that the page is not
    // available.
    config.reviewUrl = QZ_REVIEW_URL;
    config.moreGamesUrl = QZ_MORE_GAMES_URL;
    Machine machine;
    machine.setClipboard = [](const std::string& text) {
        return SDL_SetClipboardText(text.c_str()) == 0;
    };
    machine.openPage = PageOpener::open;
    machine.now = [] { return std::time(nullptr); };
    // The settings store holds the data folder's lock; another process's folder is not ours.
    machine.mayWrite = [] {
        // Asked at every save and not once at the start, since the current engine can change;
        // having none counts as no.
        Engine* e = Engine::current();
        return e && e->store().ownsFolder();
    };
    machine.log = [](const std::string& line) {
        std::fprintf(stderr, "quobalt: %s\n", line.c_str());
    };
    return std::make_unique<DesktopHost>(std::move(config), std::move(machine),
                                         std::make_unique<PangoTextRasteriser>());
}

std::string DesktopHost::today() const {
    return formatted(machine_.now(), "%Y-%m-%d");
}

void DesktopHost::tell(const std::string& message) {
    overlay_.showToast(message);
    if (machine_.log) machine_.log(message);
}

void DesktopHost::save() {
    // Without permission the change stays in memory and only the file is left alone. A missing
    // mayWrite counts as permission.
    if (machine_.mayWrite && !machine_.mayWrite()) return;
    if (std::string why = record_.save(); !why.empty() && machine_.log)
        machine_.log("the scores could not be kept: " + why);
}

// Hands over a sign-in change once: true or false after a change, then nullopt until the next.
// Signing in and out between two calls leaves only the last state to report.
std::optional<bool> DesktopHost::takeLoginReport() {
    std::optional<bool> report = login_;
    login_.reset();
    return report;
}

void DesktopHost::signIn() {
    // Only the save depends on the record's answer. The report and the toast follow every call, so
    // whoever asked for the sign-in gets a reply even if nothing was new.
    if (record_.setSignedIn(true)) save();
    login_ = true;
    tell("Signed in on this computer as " + userName());
}

void DesktopHost::signOut() {
    if (record_.setSignedIn(false)) save();
    login_ = false;
    tell("Signed out");
}

void DesktopHost::showBoard(Board board) {
    std::vector<std::string> lines;
    // Ranks are counted from 1 in the order the record gives. An empty list gets a line of its
    // own, so the panel is never blank.
    if (board == Board::Leaderboard) {
        int rank = 0;
        for (const ServicesRecord::Score& s : record_.bestScores())
            lines.push_back(std::to_string(++rank) + ".   " + std::to_string(s.score) + "    " +
                            s.date);
        if (lines.empty()) lines.push_back("No score yet: play a match.");
        overlay_.showPanel("Best scores on this computer", lines);
    } else {
        for (const ServicesRecord::Achievement& a : record_.achievements())
            lines.push_back(a.id + "    unlocked " + a.date);
        if (lines.empty()) lines.push_back("None unlocked yet.");
        overlay_.showPanel("Achievements", lines);
    }
    // Comes after showPanel because it logs the text of the panel just set.
    if (machine_.log) machine_.log(overlay_.panelText());
}

void DesktopHost::submitScore(int score) {
    if (record_.submitScore(score, today())) save();
}

void DesktopHost::reportAchievement(const std::string& id) {
    // The game reports an achievement again on every board past it; one toast is enough.
    if (!record_.reportAchievement(id, today())) return;
    save();
    tell("Achievement unlocked: " + id);
}

void DesktopHost::share(std::optional<int> score) {
    std::string text;
    // Tests whether a score was given and not its value, so a score of 0 is shared too. Without
    // one the first entry of bestScores is used, and without any score a general sentence.
    if (score) {
        text = "I scored " + std::to_string(*score) + " in " + config_.appName + "!";
    } else if (!record_.bestScores().empty()) {
        text = "My best score in " + config_.appName + ": " +
               std::to_string(record_.bestScores().front().score) + ". Can you beat it?";
    } else {
        text = "I'm playing " + config_.appName + ", a football block breaker.";
    }
    const bool copied = machine_.setClipboard && machine_.setClipboard(text);
    // Set even when the clipboard failed, so the picture is still saved and the player hears about
    // both. A second share before the picture arrives replaces this message.
    pendingShare_ =
        copied ? "\"" + text + "\" is on the clipboard." : "The clipboard could not be reached.";
}

void DesktopHost::pictureTaken(const Image& frame) {
    // A picture that no share is waiting for is ignored.
    if (!pendingShare_) return;
    std::string message = *pendingShare_;
    // Cleared before any saving is tried, so one share leads to one attempt and a failure is not
    // repeated with the next frame.
    pendingShare_.reset();
    if (config_.picturesFolder.empty()) {
        tell(message + " No pictures folder was found for the picture.");
        return;
    }
    const std::string folder = config_.picturesFolder;
    std::string why;
    ::mkdir(folder.c_str(), 0755);  // a first picture may be the folder's first
    const std::string stem = config_.fileStem + "-" + formatted(machine_.now(), "%Y-%m-%d-%H%M%S");
    // The stem is exact to the second, so two shares within one second meet the same name. The
    // first try has no suffix and later ones add "-2" up to "-100"; after that the last reason is
    // reported. Each try encodes the picture again.
    for (int n = 1; n <= 100; ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        bool exists = false;
        why = ScreenshotFile::writeNewIn(frame, folder, name, exists);
        if (why.empty()) {
            tell(message + " Picture saved as " + shortPath(folder + "/" + name) + ".");
            return;
        }
        // Only a taken name is worth another try. A missing folder or a full disk would fail the
        // same way under the next name.
        if (!exists) break;
    }
    tell(message + " The picture could not be saved in " + shortPath(folder) + ": " + why);
}

// The opener returns an empty string on success and a reason otherwise; a missing opener is
// treated as a failure with its own reason. The player gets one message in each case.
void DesktopHost::openPage(const std::string& url, const std::string& what) {
    if (url.empty()) {
        tell(what + " is not available in this desktop version.");
        return;
    }
    const std::string why = machine_.openPage ? machine_.openPage(url) : "no browser here";
    tell(why.empty() ? "Opening " + url + " in your browser."
                     : what + " could not be opened: " + why);
}

void DesktopHost::openReviewPage() {
    openPage(config_.reviewUrl, "The review page");
}

void DesktopHost::openMoreGamesPage() {
    openPage(config_.moreGamesUrl, "More games");
}

void DesktopHost::sendEvent(const std::string& category, const std::string& action,
                            const std::string& label) {
    // An event goes to the log and nowhere else, with no toast for the player.
    if (machine_.log) machine_.log("event: " + category + " / " + action + " / " + label);
}

}  // namespace engine
