/*
 * Checks the hooks the game hands the engine through applicationRegistration(): making the
 * application, dumping the game state and taking host events by name. They are called directly,
 * with no engine made. The dump and host event tests work on the global g_Data, which outlives a
 * test, so each writes the fields it depends on before it reads the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "app/AppDelegate.h"
#include "engine/core/Application.h"
#include "state/GameData.h"

namespace {

// Collects a dump's fields by name.
class RecordingWriter : public engine::DumpWriter {
  public:
    using Value = std::variant<long long, double, bool, std::string>;
    // One overload for each type, so that the variant keeps which one was called: a flag dumped as
    // the number 1 does not equal V(true).
    void field(const std::string& k, long long v) override { add(k, v); }
    void field(const std::string& k, double v) override { add(k, v); }
    void field(const std::string& k, bool v) override { add(k, v); }
    void field(const std::string& k, const std::string& v) override { add(k, v); }
    std::map<std::string, Value> fields;
    int repeated = 0;

  private:
    void add(const std::string& k, Value v) {
        // emplace keeps the first value and reports false for a name already there. The map alone
        // would hide a field written twice, so the repeats are counted.
        if (!fields.emplace(k, std::move(v)).second) ++repeated;
    }
};

TEST(ApplicationRegistration, CreatesTheGamesApplication) {
    const engine::AppRegistration app = engine::applicationRegistration();
    ASSERT_TRUE(app.createApplication);
    auto created = app.createApplication();
    // The cast looks at the object's real type, which the pointer to the application interface
    // does not tell.
    EXPECT_NE(dynamic_cast<AppDelegate*>(created.get()), nullptr);
}

TEST(ApplicationRegistration, DumpWritesEveryChangingFieldOfTheGameState) {
    // The numbers all differ, so a value dumped under another field's name is caught.
    g_Data.language = 9;
    g_Data.stageCount = 2;
    g_Data.reviewShown = true;
    g_Data.soundOn = false;
    g_Data.phoneCalled = true;
    g_Data.firstAutoLogin = false;
    g_Data.gpgsLoginOK = true;
    g_Data.refreshTitle = true;
    g_Data.score = 17;
    g_Data.bestScore = 40;
    g_Data.ballCount = 6;
    g_Data.stage = 12;
    g_Data.ballItemCount = 3;
    g_Data.newBestScore = true;
    g_Data.totalGoals = 901;
    RecordingWriter out;
    engine::applicationRegistration().dumpData(out);
    using V = RecordingWriter::Value;
    // Maps are equal only with the same names, types and values, so a field added to the dump must
    // be added here too, and one dropped from it fails.
    const std::map<std::string, V> expected = {
        {"language", V(9LL)},      {"stageCount", V(2LL)},    {"reviewShown", V(true)},
        {"soundOn", V(false)},     {"phoneCalled", V(true)},  {"firstAutoLogin", V(false)},
        {"gpgsLoginOK", V(true)},  {"refreshTitle", V(true)}, {"score", V(17LL)},
        {"bestScore", V(40LL)},    {"ballCount", V(6LL)},     {"stage", V(12LL)},
        {"ballItemCount", V(3LL)}, {"newBestScore", V(true)}, {"totalGoals", V(901LL)},
    };
    EXPECT_EQ(out.fields, expected);
    EXPECT_EQ(out.repeated, 0);
}

// A replay script's host events do what the host's own reports do.
TEST(ApplicationRegistration, HostEventsSetTheHostFields) {
    const auto hostEvent = engine::applicationRegistration().hostEvent;
    ASSERT_TRUE(hostEvent);
    g_Data.language = 0;
    hostEvent("language", 99);  // stored as given: no range check
    EXPECT_EQ(g_Data.language.load(), 99);
    hostEvent("phone", 1);
    EXPECT_TRUE(g_Data.phoneCalled.load());
    hostEvent("phone", 0);
    EXPECT_FALSE(g_Data.phoneCalled.load());

    // refreshTitle is cleared before each login event, so that the true seen afterwards comes from
    // that event and not from the one before.
    g_Data.gpgsLoginOK = false;
    g_Data.refreshTitle = false;
    hostEvent("login", 0);  // unchanged state still asks the title to rebuild
    EXPECT_FALSE(g_Data.gpgsLoginOK.load());
    EXPECT_TRUE(g_Data.refreshTitle.load());
    g_Data.refreshTitle = false;
    hostEvent("login", 1);
    EXPECT_TRUE(g_Data.gpgsLoginOK.load());
    EXPECT_TRUE(g_Data.refreshTitle.load());

    g_Data.refreshTitle = false;
    // A name other than those above: the language stays at 99 and no title refresh is asked for.
    hostEvent("country", 7);
    EXPECT_EQ(g_Data.language.load(), 99);
    EXPECT_FALSE(g_Data.refreshTitle.load());
    g_Data.language = 0;
}

}  // namespace
