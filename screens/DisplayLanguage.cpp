#include "screens/DisplayLanguage.h"

#include "engine/core/Label.h"
#include "text/GAME_INFO_TEXT.h"

void DisplayLanguage::apply(int language) {
    g_TEXT.textsetting(language);
    if (const char* tag = GAME_INFO_TEXT::languageTag(language))
        engine::Label::setDefaultLanguage(tag);
}
