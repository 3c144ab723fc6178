#include "screens/DisplayLanguage.h"

#include "app/FontCheck.h"
#include "engine/core/Label.h"
#include "engine/director/Engine.h"
#include "text/GAME_INFO_TEXT.h"

void DisplayLanguage::apply(int language) {
    g_TEXT.textsetting(language);
    const char* tag = GAME_INFO_TEXT::languageTag(language);
    if (!tag) return;
    // Said once a change of language, not every time a title screen is built again.
    if (engine::Engine* e = engine::Engine::current(); e && e->text().defaultLanguage() != tag)
        FontCheck::reportLanguage(language);
    engine::Label::setDefaultLanguage(tag);
}
