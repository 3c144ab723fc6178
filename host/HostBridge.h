#pragma once

// The game's calls to the host application. Each calls its static method on the host
// activity class, found with its methods when the library loads and kept for every thread,
// and does nothing when the host (or that method) is missing, so every screen works on a
// desktop run with no host at all.
extern "C" {

// The host's game-services sign-in state; false without a host.
bool checkGPGSisSignedIn();
void gameServicesSignInJNI();
void gameServicesSignOutJNI();
void showLeaderboardJNI();
void showAchievementJNI();
void submitBestScoreJNI(int score);
void reportAchievementJNI(const char* id);
void requestAdJNI();
void showBannerAdJNI();
void hideBannerAdJNI();
void showMediumAdJNI();
void hideMediumAdJNI();
void showIntersAdJNI();
void openShareViaJNI();
void openShareScoreJNI(int score);
void gotoReviewJNI();
void sendEventJNI(const char* a, const char* b, const char* c);
void gotoMoregameJNI();
}
