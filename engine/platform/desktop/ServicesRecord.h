#pragma once

#include <string>
#include <vector>

namespace engine {

// The desktop host's game services, kept in the data folder beside the settings: whether the
// local profile is signed in, the best scores with the day each was reached, and the
// achievements with the day each was unlocked. The file is replaced whole and atomically
// (AtomicFile), so a crash or a full disk leaves the last one written; a damaged one is
// moved aside to `<path>.bad` (never replacing one there) and the record starts afresh.
class ServicesRecord {
  public:
    static constexpr int kBestScoresKept = 10;

    struct Score {
        int score;
        std::string date;  // "2026-12-26", the day it was first reached
        bool operator==(const Score&) const = default;
    };
    struct Achievement {
        std::string id;
        std::string date;  // the day it was unlocked
        bool operator==(const Achievement&) const = default;
    };

    // Reads the record at `path` (empty: kept in memory only). `warning` says what was wrong
    // with a file that could not be used, else is left empty.
    static ServicesRecord load(const std::string& path, std::string& warning);

    bool signedIn() const { return signedIn_; }
    // Best first; a score is listed once, with the day it was first reached.
    const std::vector<Score>& bestScores() const { return scores_; }
    // In the order they were unlocked.
    const std::vector<Achievement>& achievements() const { return achievements_; }

    // Each answers whether the record changed.
    bool setSignedIn(bool signedIn);
    bool submitScore(int score, const std::string& date);
    // An achievement reported again keeps the day it was first unlocked.
    bool reportAchievement(const std::string& id, const std::string& date);

    // Writes the whole record; empty on success, else why not (it stays in memory).
    std::string save() const;
    // The file's text, as `save` writes it.
    std::string text() const;

  private:
    std::string path_;
    bool signedIn_ = false;
    std::vector<Score> scores_;
    std::vector<Achievement> achievements_;
};

}  // namespace engine
