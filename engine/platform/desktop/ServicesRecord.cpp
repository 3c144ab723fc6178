#include "engine/platform/desktop/ServicesRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/RegularFile.h"

namespace engine {

namespace {

// A header line, one line an entry, an end line; each line ends in a newline, so a file cut
// short anywhere lacks the end and reads as damaged.
constexpr std::string_view kHeader = "services 1";
constexpr std::string_view kEnd = "end";
constexpr size_t kMaxFileBytes = 64 * 1024;

// Ids and dates come from the game and the clock, never from a stranger; still, one with a
// space or a line break in it would not read back as itself.
bool plainWord(std::string_view w) {
    return !w.empty() && w.size() <= 200 &&
           std::all_of(w.begin(), w.end(), [](char c) { return c > ' ' && c != 0x7f; });
}

bool isDate(std::string_view d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        size_t space = line.find(' ');
        out.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

std::optional<int> number(std::string_view text) {
    int n = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Fills `into` from the text; false when it is not exactly a file `text()` writes.
bool parse(std::string_view text, bool& signedIn, std::vector<ServicesRecord::Score>& scores,
           std::vector<ServicesRecord::Achievement>& achievements) {
    bool header = false, end = false;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        if (nl == std::string_view::npos || end) return false;
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        if (line == kEnd) {
            end = true;
            continue;
        }
        const std::vector<std::string_view> w = words(line);
        if (w.size() == 2 && w[0] == "signed-in" && (w[1] == "yes" || w[1] == "no")) {
            signedIn = w[1] == "yes";
        } else if (w.size() == 3 && w[0] == "score" && number(w[1]) && isDate(w[2])) {
            scores.push_back({*number(w[1]), std::string(w[2])});
        } else if (w.size() == 3 && w[0] == "achievement" && plainWord(w[1]) && isDate(w[2])) {
            achievements.push_back({std::string(w[1]), std::string(w[2])});
        } else {
            return false;
        }
    }
    return end;
}

// Moves a damaged file to `<path>.bad`, unless one is there already (it is never replaced);
// false when the damaged file is still in its place.
bool setAside(const std::string& path, std::string& what) {
    RegularFile::Id there;
    if (RegularFile::idOf(path + ".bad", there)) {
        what = "a damaged copy is already kept as " + path + ".bad; this one is left as it is";
        return false;
    }
    if (std::rename(path.c_str(), (path + ".bad").c_str()) != 0) {
        what = "it could not be moved aside";
        return false;
    }
    what = "kept as " + path + ".bad";
    return true;
}

}  // namespace

ServicesRecord ServicesRecord::load(const std::string& path, std::string& warning) {
    ServicesRecord r;
    r.path_ = path;
    if (path.empty()) return r;
    std::string text, error;
    switch (RegularFile::read(path, kMaxFileBytes, text, error)) {
        case RegularFile::Status::Ok:
            break;
        case RegularFile::Status::Missing:
            return r;
        default:
            // Not a file of ours to replace: this session's record stays in memory.
            warning = path + " cannot be read" + (error.empty() ? "" : ": " + error) +
                      "; the scores of this session are not kept";
            r.path_.clear();
            return r;
    }
    if (!parse(text, r.signedIn_, r.scores_, r.achievements_)) {
        r = ServicesRecord{};
        r.path_ = path;
        std::string what;
        // A damaged file still in its place is not written over: it may yet be mended.
        if (!setAside(path, what)) r.path_.clear();
        warning = path + " is damaged; the scores start afresh (" + what + ")";
        return r;
    }
    std::sort(r.scores_.begin(), r.scores_.end(),
              [](const Score& a, const Score& b) { return a.score > b.score; });
    if (r.scores_.size() > kBestScoresKept) r.scores_.resize(kBestScoresKept);
    return r;
}

bool ServicesRecord::setSignedIn(bool signedIn) {
    if (signedIn_ == signedIn) return false;
    signedIn_ = signedIn;
    return true;
}

bool ServicesRecord::submitScore(int score, const std::string& date) {
    for (const Score& s : scores_)
        if (s.score == score) return false;
    if (scores_.size() >= kBestScoresKept && score <= scores_.back().score) return false;
    auto at = std::find_if(scores_.begin(), scores_.end(),
                           [score](const Score& s) { return s.score < score; });
    scores_.insert(at, Score{score, date});
    if (scores_.size() > kBestScoresKept) scores_.pop_back();
    return true;
}

bool ServicesRecord::reportAchievement(const std::string& id, const std::string& date) {
    if (!plainWord(id)) return false;
    for (const Achievement& a : achievements_)
        if (a.id == id) return false;
    achievements_.push_back({id, date});
    return true;
}

std::string ServicesRecord::text() const {
    std::string out = std::string(kHeader) + "\n";
    out += std::string("signed-in ") + (signedIn_ ? "yes" : "no") + "\n";
    for (const Score& s : scores_) out += "score " + std::to_string(s.score) + " " + s.date + "\n";
    for (const Achievement& a : achievements_) out += "achievement " + a.id + " " + a.date + "\n";
    return out + std::string(kEnd) + "\n";
}

std::string ServicesRecord::save() const {
    if (path_.empty()) return {};
    return AtomicFile::replace(path_, text());
}

}  // namespace engine
