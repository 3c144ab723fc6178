#include "engine/storage/KeyValueStore.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "tests/support/TempDir.h"

namespace {

using engine::KeyValueStore;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

int countOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Runs `body` in a child process and returns its exit code (-1 when it did not exit). With
// `unprivileged`, the child first gives up root's power to read any file; the child's
// stderr goes to `errPath`.
int inChild(const std::function<int()>& body, const std::string& errPath, bool unprivileged) {
    pid_t child = ::fork();
    if (child == 0) {
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(90);
        if (unprivileged && ::geteuid() == 0) {
            const gid_t nobody = 65534;
            if (::setgroups(1, &nobody) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(91);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Opens a FIFO for writing after a while, so that a reader stuck waiting for a writer comes
// free and the test fails instead of hanging.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            for (int i = 0; i < 100 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done_) return;
            released_ = true;
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
    }
    ~FifoWatchdog() {
        done_ = true;
        thread_.join();
    }
    bool released() const { return released_; }

  private:
    std::string path_;
    std::atomic<bool> done_{false}, released_{false};
    std::thread thread_;
};

// Whether a temporary file of the store's is left in the folder of `path`.
bool temporaryLeft(const std::string& path) {
    const fs::path p(path);
    for (const auto& entry : fs::directory_iterator(p.parent_path()))
        if (engine::AtomicFile::isTemporaryName(entry.path().filename().string(),
                                                p.filename().string()))
            return true;
    return false;
}

// A file as a real flush writes it.
std::string validFile(const TempDir& dir) {
    const std::string path = dir.path("reference");
    {
        KeyValueStore store(path);
        store.setInt("QBHighScore", 42);
        store.setBool("QBsound", false);
        store.setInt("QBLang", 3);
        EXPECT_TRUE(store.flush());
    }
    return readFile(path);
}

TEST(KeyValueStore, ValuesSurviveAFlushAndANewStore) {
    TempDir dir;
    const std::string path = dir.path("settings");
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"one", 1}, {"negative", -7}, {"max", INT_MAX}, {"min", INT_MIN}};
    {
        KeyValueStore store(path);
        for (const auto& [key, value] : ints) store.setInt(key, value);
        store.setBool("on", true);
        store.setBool("off", false);
        store.setInt("rewritten", 1);
        store.setInt("rewritten", 2);
        // Keys with spaces, colons and non-ASCII letters are fine; only '=' and line ends
        // are not.
        store.setInt("a key: ü", 5);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore reread(path);
    for (const auto& [key, value] : ints) EXPECT_EQ(reread.getInt(key, 99), value) << key;
    EXPECT_TRUE(reread.getBool("on", false));
    EXPECT_FALSE(reread.getBool("off", true));
    EXPECT_EQ(reread.getInt("rewritten", 0), 2);
    EXPECT_EQ(reread.getInt("a key: ü", 0), 5);
    EXPECT_FALSE(temporaryLeft(path));
}

TEST(KeyValueStore, MissingKeysMissingFilesAndOtherTypesReadAsDefaults) {
    TempDir dir;
    const std::string path = dir.path("settings");
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("QBHighScore", 0), 0);
        EXPECT_EQ(store.getInt("QBLang", 11), 11);
        EXPECT_TRUE(store.getBool("QBsound", true));
        EXPECT_FALSE(store.getBool("QBreviewShown", false));
        // Reading alone writes nothing.
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is not an error";
    EXPECT_FALSE(fs::exists(path));

    KeyValueStore store(path);
    store.setBool("flag", true);
    store.setInt("count", 0);
    EXPECT_EQ(store.getInt("flag", 8), 8);
    EXPECT_FALSE(store.getBool("count", false));
    EXPECT_TRUE(store.getBool("count", true));
}

TEST(KeyValueStore, AnEmptyPathKeepsSettingsInMemory) {
    KeyValueStore store("");
    store.setInt("score", 3);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getInt("score", 0), 3);
}

TEST(KeyValueStore, ObserverHearsEveryWriteAsText) {
    KeyValueStore store("");
    std::vector<std::pair<std::string, std::string>> heard;
    store.setWriteObserver(
        [&](const std::string& k, const std::string& v) { heard.emplace_back(k, v); });
    store.setBool("b", true);
    store.setBool("b", true);  // unchanged, but still a write of the game's
    store.setBool("b", false);
    store.setInt("i", -12);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b", "true"}, {"b", "true"}, {"b", "false"}, {"i", "-12"}};
    EXPECT_EQ(heard, expected);
}

TEST(KeyValueStore, FlushRewritesTheFileOnlyWhenSomethingChanged) {
    TempDir dir;
    const std::string path = dir.path("settings");
    KeyValueStore store(path);
    store.setInt("k", 1);
    ASSERT_TRUE(store.flush());
    // Each real flush renames a new file in, so the inode tells whether it wrote.
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_ino;
    };
    const auto first = inode();
    store.setInt("k", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(inode(), first);
    store.setInt("k", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_NE(inode(), first);
    EXPECT_EQ(KeyValueStore(path).getInt("k", 0), 2);
}

// A process that dies after the new file is synced but before it replaces the old one must
// leave the old content whole, and the next start must read it.
TEST(KeyValueStore, ACrashBeforeTheRenameKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.path("settings");
    {
        KeyValueStore store(path);
        store.setInt("QBHighScore", 10);
        store.setBool("QBsound", true);
        ASSERT_TRUE(store.flush());
    }
    const std::string before = readFile(path);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store(path);
        store.setInt("QBHighScore", 11);
        store.setBool("QBsound", false);
        store.setBeforeReplaceHook([] { ::raise(SIGKILL); });
        store.flush();
        ::_exit(0);  // not reached: the hook killed the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child should have died at the hook";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(readFile(path), before);
    testing::internal::CaptureStderr();
    KeyValueStore after(path);
    EXPECT_EQ(after.getInt("QBHighScore", 0), 10);
    EXPECT_TRUE(after.getBool("QBsound", false));
    // The half-done flush's leftover does not get in the way of the next one.
    after.setInt("QBHighScore", 12);
    EXPECT_TRUE(after.flush());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 12);
    EXPECT_FALSE(temporaryLeft(path));
}

// Reads `content` as the store file; expects defaults, the file kept aside unchanged, one
// report, and a store that saves again.
void expectDamagedFileIsSetAside(const std::string& content, const std::string& label) {
    SCOPED_TRACE(label);
    TempDir dir;
    const std::string path = dir.path("settings");
    writeFile(path, content);
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(path);
        EXPECT_EQ(store.getInt("QBHighScore", -1), -1);
        EXPECT_TRUE(store.getBool("QBsound", true));
        EXPECT_EQ(store.getInt("QBLang", 5), 5);
        store.setInt("QBHighScore", 1);
        EXPECT_TRUE(store.flush());
        store.setInt("QBHighScore", 2);
        EXPECT_TRUE(store.flush());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "\n"), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(readFile(path + ".bad"), content);
    EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 2);
}

TEST(KeyValueStore, EveryTruncationOfAValidFileReadsAsDefaults) {
    TempDir dir;
    const std::string good = validFile(dir);
    ASSERT_EQ(KeyValueStore(dir.path("reference")).getInt("QBHighScore", 0), 42);
    for (size_t n = 0; n < good.size(); ++n)
        expectDamagedFileIsSetAside(good.substr(0, n), "first " + std::to_string(n) + " bytes");
}

TEST(KeyValueStore, MalformedFilesReadAsDefaults) {
    const std::string head = "settings 1\n", tail = "end\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "\x89PNG\r\n\x1a\n binary junk"},
        {"no header", "QBHighScore=int:1\nend\n"},
        {"other version", "settings 2\nQBHighScore=int:1\nend\n"},
        {"no end", head + "QBHighScore=int:1\n"},
        {"after end", head + "QBHighScore=int:1\n" + tail + "x=int:1\n"},
        {"no equals", head + "QBHighScore int:1\n" + tail},
        {"empty key", head + "=int:1\n" + tail},
        {"unknown type", head + "QBHighScore=float:1\n" + tail},
        {"no type", head + "QBHighScore=1\n" + tail},
        {"int with junk", head + "QBHighScore=int:12x\n" + tail},
        {"int with plus", head + "QBHighScore=int:+12\n" + tail},
        {"int with space", head + "QBHighScore=int: 12\n" + tail},
        {"empty int", head + "QBHighScore=int:\n" + tail},
        {"int too large", head + "QBHighScore=int:2147483648\n" + tail},
        {"bool word", head + "QBsound=bool:yes\n" + tail},
        {"bool case", head + "QBsound=bool:True\n" + tail},
        {"carriage return", head + "QBHighScore=int:1\r\n" + tail},
        {"duplicate key", head + "QBHighScore=int:1\nQBHighScore=int:2\n" + tail},
        {"blank line", head + "\n" + tail},
        {"nul byte", head + std::string("QBHigh\0Score=int:1\n", 19) + tail},
    };
    for (const auto& [label, content] : cases) expectDamagedFileIsSetAside(content, label);
}

// Only a file that was read and found damaged is moved aside. What cannot be read (a
// folder, a pipe, a device, a file past any real size) may still be, or hide, the player's
// settings: it is reported, left exactly as it is and never replaced, and the settings of
// the session stay in memory. None of it may hang or exhaust memory.
TEST(KeyValueStore, WhatCannotBeReadIsReportedAndLeftAlone) {
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
        const char* why;
    } cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"8 GB, sparse",
         [](const std::string& p) { fs::resize_file((writeFile(p, ""), p), 8ull << 30); },
         "larger than 1 MiB"},
        {"one byte past 1 MiB",
         [](const std::string& p) { fs::resize_file((writeFile(p, ""), p), (1u << 20) + 1); },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = dir.path("settings");
        c.make(path);
        const auto kindBefore = fs::symlink_status(path).type();
        std::error_code ec;
        const auto sizeBefore = fs::is_regular_file(path) ? fs::file_size(path, ec) : 0;
        testing::internal::CaptureStderr();
        bool released = false;
        {
            FifoWatchdog watchdog(path);
            KeyValueStore store(path);
            released = watchdog.released();
            EXPECT_EQ(store.getInt("QBHighScore", 7), 7);
            store.setInt("QBHighScore", 8);
            EXPECT_FALSE(store.flush()) << "the file there must not be replaced";
            EXPECT_EQ(store.getInt("QBHighScore", 0), 8) << "kept in memory";
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(released) << "reading the store waited for a writer";
        EXPECT_EQ(countOf(err, "\n"), 1) << err;
        EXPECT_NE(err.find(path + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_NE(err.find("leaving it as it is"), std::string::npos) << err;
        EXPECT_EQ(fs::symlink_status(path).type(), kindBefore);
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(fs::file_size(path, ec), sizeBefore);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".bad")));
    }
}

// A valid file that this user may not read is left alone, and never overwritten. Root reads
// anything, so the store runs in a child that gives root's powers up.
TEST(KeyValueStore, AValidFileThatCannotBeReadIsNeitherMovedNorReplaced) {
    TempDir dir;
    const std::string good = validFile(dir);
    const std::string path = dir.path("settings");
    writeFile(path, good);
    ::chmod(path.c_str(), 0);
    // The folder is open to the child, so a flush could replace the file if it tried.
    ::chmod(dir.path().c_str(), 0777);
    const std::string errPath = dir.path("stderr");
    int code = inChild(
        [&] {
            KeyValueStore store(path);
            int failures = store.getInt("QBHighScore", -1) != -1;
            store.setInt("QBHighScore", 1);
            failures += store.flush() ? 2 : 0;
            return failures;
        },
        errPath, true);
    EXPECT_EQ(code, 0) << "1: a value was read, 2: the flush replaced the file";
    const std::string err = readFile(errPath);
    EXPECT_NE(err.find(path + ": cannot be read: Permission denied"), std::string::npos) << err;
    EXPECT_NE(err.find("leaving it as it is"), std::string::npos) << err;
    // Run by an ordinary user the test itself cannot read the file back until it is opened again.
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(readFile(path), good);
    EXPECT_FALSE(fs::exists(path + ".bad"));
    EXPECT_FALSE(temporaryLeft(path));
}

// Each damaged file is kept under a name of its own; none replaces an earlier copy.
TEST(KeyValueStore, EveryDamagedCopyIsKept) {
    TempDir dir;
    const std::string path = dir.path("settings");
    const std::vector<std::string> damaged = {"first junk", "second junk", "settings 1\n",
                                              "fourth"};
    testing::internal::CaptureStderr();
    for (const std::string& content : damaged) {
        writeFile(path, content);
        KeyValueStore store(path);
        store.setInt("QBHighScore", 1);
        EXPECT_TRUE(store.flush());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<std::string> names = {".bad", ".bad.2", ".bad.3", ".bad.4"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(readFile(path + names[i]), damaged[i]) << names[i];
        EXPECT_NE(err.find("moved to " + path + names[i] + ")"), std::string::npos) << err;
    }
    EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 1);
}

// A disk that fills up during a flush loses nothing: the old file stays whole and readable.
// A file-size limit makes every write past it fail as a full disk does.
TEST(KeyValueStore, AFullDiskDuringAFlushKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.path("settings");
    {
        KeyValueStore store(path);
        store.setInt("QBHighScore", 10);
        ASSERT_TRUE(store.flush());
    }
    const std::string before = readFile(path);
    int code = inChild(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {
                static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            KeyValueStore store(path);
            for (int i = 0; i < 50; ++i) store.setInt("key" + std::to_string(i), i);
            return store.flush() ? 1 : 0;
        },
        dir.path("stderr"), false);
    EXPECT_EQ(code, 0) << "the flush should have failed";
    EXPECT_NE(readFile(dir.path("stderr")).find("cannot save"), std::string::npos);
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(temporaryLeft(path));
    EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 10);
}

TEST(KeyValueStore, AnUnwritableFolderIsReportedOnceAndSettingsStayInMemory) {
    TempDir dir;
    writeFile(dir.path("a-file"), "not a folder");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"folder is a file", dir.path("a-file") + "/settings"},
        {"folder is missing", dir.path("missing") + "/settings"},
    };
    if (::geteuid() != 0) {
        // Only without root powers does a read-only folder refuse new files.
        fs::create_directory(dir.path("read-only"));
        ::chmod(dir.path("read-only").c_str(), 0555);
        cases.emplace_back("read-only folder", dir.path("read-only") + "/settings");
    }
    for (const auto& [label, path] : cases) {
        SCOPED_TRACE(label);
        testing::internal::CaptureStderr();
        KeyValueStore store(path);
        store.setInt("QBHighScore", 3);
        EXPECT_FALSE(store.flush());
        store.setBool("QBsound", false);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("QBHighScore", 0), 3);
        EXPECT_FALSE(store.getBool("QBsound", true));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(err, "\n"), 1) << err;
        EXPECT_NE(err.find("in memory"), std::string::npos) << err;
    }
    ::chmod(dir.path("read-only").c_str(), 0755);
}

TEST(KeyValueStore, AKeyTheFileCannotHoldIsKeptInMemoryOnly) {
    TempDir dir;
    const std::string path = dir.path("settings");
    testing::internal::CaptureStderr();
    {
        KeyValueStore store(path);
        store.setInt("bad=key", 1);
        store.setInt("line\nbreak", 2);
        store.setInt("good", 3);
        EXPECT_EQ(store.getInt("bad=key", 0), 1);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(countOf(testing::internal::GetCapturedStderr(), "\n"), 1);
    testing::internal::CaptureStderr();
    KeyValueStore reread(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the file must still be valid";
    EXPECT_EQ(reread.getInt("good", 0), 3);
    EXPECT_EQ(reread.getInt("bad=key", 0), 0);
}

}  // namespace
