#pragma once

// The IDs of the text table, by what each text is for. Two are format texts with one "%d",
// to be filled through GAME_INFO_TEXT::withNumber.
namespace text_id {

constexpr int kTitleFirstLine = 1;
constexpr int kTitleSecondLine = 2;
constexpr int kStart = 3;
constexpr int kQuitQuestion = 4;
constexpr int kKickOff = 5;
constexpr int kBest = 6;  // "%d": the best score, on the match's score board
constexpr int kGoalCaption = 7;
constexpr int kGoal = 8;
constexpr int kTitleOneLine = 9;
constexpr int kPause = 10;
constexpr int kSound = 11;
constexpr int kExit = 12;
constexpr int kContinue = 13;
constexpr int kGameOver = 14;
constexpr int kRetry = 15;
constexpr int kReviewMessage = 16;
constexpr int kResult = 17;
constexpr int kBestScore = 18;  // "%d": the best score, on the result screen
constexpr int kNewRecord = 19;
constexpr int kLanguage = 20;  // no screen shows it
constexpr int kShareScore = 21;

}  // namespace text_id
