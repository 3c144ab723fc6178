// The store among others in its folder: names planted by someone else (links, FIFOs), a
// second store or a second game on the same folder, and what crashed writers leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AtomicFile;
using engine::KeyValueStore;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

// Runs `body` on a thread and waits at most a few seconds: a flush that blocks on a FIFO
// makes the test fail instead of hanging. The FIFO is then opened for reading to free it.
bool finishesInTime(const std::function<void()>& body, const std::string& fifo) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    for (int i = 0; i < 100 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const bool inTime = done;
    if (!inTime) {
        int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fd >= 0) ::close(fd);
    }
    worker.join();
    return inTime;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// What another user might plant at the name the store's temporary file once had, or at the
// lock's name: nothing is written through it, nothing waits on it.
TEST(StoreFolder, NamesPlantedInTheFolderAreNeitherFollowedNorOpened) {
    struct Case {
        const char* label;
        const char* name;  // beside "settings"
        bool fifo;         // else a link to a file outside the folder
        bool storeWrites;  // whether the store may still write its own file
    } cases[] = {
        {"a link at the old temporary name", "settings.tmp", false, true},
        {"a FIFO at the old temporary name", "settings.tmp", true, true},
        {"a link at the lock's name", "settings.lock", false, false},
        {"a FIFO at the lock's name", "settings.lock", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir, elsewhere;
        const std::string path = dir.path("settings");
        const std::string planted = dir.path(c.name);
        const std::string victim = elsewhere.path("someone-elses-file");
        writeFile(victim, "precious\n");
        if (c.fifo)
            ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
        else
            fs::create_symlink(victim, planted);

        testing::internal::CaptureStderr();
        bool flushed = false;
        const bool inTime = finishesInTime(
            [&] {
                KeyValueStore store(path);
                store.setInt("QBHighScore", 42);
                flushed = store.flush();
                EXPECT_EQ(store.getInt("QBHighScore", 0), 42);
            },
            planted);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(inTime) << "the store waited on the FIFO";
        EXPECT_EQ(readFile(victim), "precious\n") << "written through the link";
        EXPECT_EQ(c.fifo ? fs::is_fifo(fs::symlink_status(planted))
                         : fs::is_symlink(fs::symlink_status(planted)),
                  true)
            << "the planted name was replaced";
        EXPECT_EQ(flushed, c.storeWrites) << err;
        EXPECT_EQ(fs::exists(path), c.storeWrites);
        if (c.storeWrites) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 42);
        } else {
            EXPECT_NE(err.find(planted), std::string::npos) << err;
            EXPECT_NE(err.find("in memory"), std::string::npos) << err;
        }
    }
}

// The new content is only ever in a file of the store's own making: regular, fresh, private.
TEST(StoreFolder, TheTemporaryFileIsAFreshPrivateRegularFile) {
    TempDir dir;
    const std::string path = dir.path("settings");
    const mode_t oldMask = ::umask(022);
    std::vector<std::string> temps;
    mode_t mode = 0;
    const std::string error = AtomicFile::replace(path, "new\n", [&] {
        for (const std::string& name : namesIn(dir.path()))
            if (name != "settings") temps.push_back(name);
        struct stat st {};
        if (temps.size() == 1 && ::lstat(dir.path(temps[0]).c_str(), &st) == 0) mode = st.st_mode;
    });
    ::umask(oldMask);
    ASSERT_EQ(error, "");
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_TRUE(AtomicFile::isTemporaryName(temps[0], "settings")) << temps[0];
    EXPECT_TRUE(S_ISREG(mode));
    EXPECT_EQ(mode & 07777, 0600u);
    EXPECT_EQ(readFile(path), "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the settings are the player's alone";
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings"});

    // A link standing at the target is replaced by the file, never written through.
    TempDir elsewhere;
    writeFile(elsewhere.path("target"), "theirs\n");
    fs::remove(path);
    fs::create_symlink(elsewhere.path("target"), path);
    ASSERT_EQ(AtomicFile::replace(path, "mine\n"), "");
    EXPECT_EQ(readFile(elsewhere.path("target")), "theirs\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(readFile(path), "mine\n");
}

TEST(StoreFolder, TemporaryNamesAreTheStoresOwnOnly) {
    struct Case {
        const char* name;
        bool temporary;
    } cases[] = {
        {"settings.tmp.0123456789abcdef", true},
        {"settings.tmp", false},
        {"settings.tmp.", false},
        {"settings.tmp.0123456789abcde", false},
        {"settings.tmp.0123456789abcdefa", false},
        {"settings.tmp.0123456789ABCDEF", false},
        {"settings.tmp.0123456789abcdeg", false},
        {"other.tmp.0123456789abcdef", false},
        {"settings.bad", false},
        {"settings", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtomicFile::isTemporaryName(c.name, "settings"), c.temporary) << c.name;
}

// Two stores on one folder, as two games started on it: the first owns it to the end, the
// second reads what was there and writes nothing, so the best score cannot go back.
TEST(StoreFolder, ASecondStoreOnTheFolderWritesNothingAndSaysWhy) {
    TempDir dir;
    const std::string path = dir.path("settings");
    {
        KeyValueStore first(path);
        first.setInt("QBHighScore", 20);
        ASSERT_TRUE(first.flush());
        EXPECT_TRUE(first.ownsFolder());

        testing::internal::CaptureStderr();
        {
            KeyValueStore second(path);
            EXPECT_FALSE(second.ownsFolder());
            EXPECT_EQ(second.getInt("QBHighScore", 0), 20) << "the second still reads the file";
            second.setInt("QBHighScore", 1);
            EXPECT_FALSE(second.flush());
            second.setBool("QBsound", false);
            EXPECT_FALSE(second.flush());
            EXPECT_EQ(second.getInt("QBHighScore", 0), 1) << "kept in memory";
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path + ": in use by another game"), std::string::npos) << err;
        EXPECT_NE(err.find("writes nothing"), std::string::npos) << err;
        EXPECT_EQ(err.find("No such file"), std::string::npos) << err;
        EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 20);

        first.setInt("QBHighScore", 21);
        EXPECT_TRUE(first.flush()) << "the owner keeps writing";
    }
    // Once the owner is gone the folder is free for the next one.
    KeyValueStore next(path);
    EXPECT_TRUE(next.ownsFolder());
    EXPECT_EQ(next.getInt("QBHighScore", 0), 21);
    next.setInt("QBHighScore", 22);
    EXPECT_TRUE(next.flush());
}

// The same between processes, and however the owner ends: a SIGKILL lets the lock go too.
TEST(StoreFolder, AnotherProcessOwnsTheFolderUntilItEnds) {
    TempDir dir;
    const std::string path = dir.path("settings");
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        KeyValueStore store(path);
        store.setInt("QBHighScore", 20);
        char byte = store.flush() && store.ownsFolder() ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(hold[0], &byte, 1);  // until killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    testing::internal::CaptureStderr();
    {
        KeyValueStore second(path);
        EXPECT_FALSE(second.ownsFolder());
        second.setInt("QBHighScore", 1);
        EXPECT_FALSE(second.flush());
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("in use by another game"),
              std::string::npos);
    EXPECT_EQ(KeyValueStore(path).getInt("QBHighScore", 0), 20);
    ::kill(owner, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(owner, &status, 0), owner);
    KeyValueStore next(path);
    EXPECT_TRUE(next.ownsFolder());
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

// A writer killed inside a flush leaves its temporary file; the next owner clears it, a
// store that does not own the folder leaves it (it may be the owner's flush under way).
TEST(StoreFolder, TheOwnerClearsWhatKilledWritersLeft) {
    TempDir dir, elsewhere;
    const std::string path = dir.path("settings");
    const std::string left = dir.path("settings.tmp.00000000deadbeef");
    const std::string linked = dir.path("settings.tmp.00000000cafef00d");
    writeFile(left, "settings 1\n");
    writeFile(elsewhere.path("theirs"), "theirs\n");
    fs::create_symlink(elsewhere.path("theirs"), linked);
    writeFile(dir.path("settings.tmp"), "not ours to remove\n");
    {
        KeyValueStore owner(path);
        EXPECT_TRUE(owner.ownsFolder());
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linked))) << "only regular files go";
        EXPECT_EQ(readFile(elsewhere.path("theirs")), "theirs\n");
        writeFile(left, "settings 1\n");
        testing::internal::CaptureStderr();
        KeyValueStore second(path);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::exists(left));
    }
    EXPECT_EQ(readFile(dir.path("settings.tmp")), "not ours to remove\n");
}

// A damaged file found by a store that does not own the folder stays where it is: moving it
// aside is the owner's business.
TEST(StoreFolder, OnlyTheOwnerMovesADamagedFileAside) {
    TempDir dir;
    const std::string path = dir.path("settings");
    KeyValueStore owner(path);
    writeFile(path, "junk");
    testing::internal::CaptureStderr();
    KeyValueStore second(path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_EQ(readFile(path), "junk");
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

}  // namespace
