/*
 * Reads and writes each setting under its own key. Getters pass the key's default to the store,
 * while setters go through writeInt or writeBool, which set the value and then flush before
 * returning. Nothing is cached here, so a getter asks the store afresh each time.
 */
#include "state/StoredSettings.h"

#include "engine/director/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace {

engine::KeyValueStore& store() {
    return engine::Engine::get().store();
}

void writeInt(const char* key, int value) {
    store().setInt(key, value);
    store().flush();
}

void writeBool(const char* key, bool value) {
    store().setBool(key, value);
    store().flush();
}

}  // namespace

int StoredSettings::highScore() {
    return store().getInt(kHighScore, 0);
}
void StoredSettings::setHighScore(int score) {
    writeInt(kHighScore, score);
}

int StoredSettings::totalGoals() {
    return store().getInt(kTotalGoals, 0);
}
void StoredSettings::setTotalGoals(int goals) {
    writeInt(kTotalGoals, goals);
}

// A missing key gives `current` back without storing it, so a later call with another value
// returns that one.
int StoredSettings::language(int current) {
    return store().getInt(kLanguage, current);
}
void StoredSettings::setLanguage(int language) {
    writeInt(kLanguage, language);
}

int StoredSettings::stageCount() {
    return store().getInt(kStageCount, 0);
}
void StoredSettings::setStageCount(int count) {
    writeInt(kStageCount, count);
}

bool StoredSettings::soundOn() {
    return store().getBool(kSound, true);
}
void StoredSettings::setSoundOn(bool on) {
    writeBool(kSound, on);
}

bool StoredSettings::reviewShown() {
    return store().getBool(kReviewShown, false);
}
void StoredSettings::setReviewShown(bool shown) {
    writeBool(kReviewShown, shown);
}

// True until setFirstAutoLogin(false) is stored, so a fresh install counts as pending.
bool StoredSettings::firstAutoLogin() {
    return store().getBool(kFirstAutoLogin, true);
}
void StoredSettings::setFirstAutoLogin(bool pending) {
    writeBool(kFirstAutoLogin, pending);
}
