#pragma once

// The settings that survive between runs, in the engine's key-value store. Each read falls
// back to the key's default when the key is missing; each write is flushed at once, so a
// crash or a killed app loses nothing already written.
class StoredSettings {
  public:
    static constexpr char kHighScore[] = "QBHighScore";
    static constexpr char kTotalGoals[] = "ACHtotGoal";
    static constexpr char kLanguage[] = "QBLang";
    static constexpr char kStageCount[] = "QBstageCount";
    static constexpr char kSound[] = "QBsound";
    static constexpr char kReviewShown[] = "QBreviewShown";
    static constexpr char kFirstAutoLogin[] = "firstAutoLogin";

    static int highScore();
    static void setHighScore(int score);
    static int totalGoals();
    static void setTotalGoals(int goals);
    // A missing language keeps the one in use (the device language the host reported).
    static int language(int current);
    static void setLanguage(int language);
    static int stageCount();
    static void setStageCount(int count);
    static bool soundOn();
    static void setSoundOn(bool on);
    static bool reviewShown();
    static void setReviewShown(bool shown);
    static bool firstAutoLogin();
    static void setFirstAutoLogin(bool pending);
};
