#include "screens/DisplayLanguage.h"

#include "app/FontCheck.h"
#include "engine/director/Engine.h"
#include "engine/text/TextRasteriser.h"
#include "text/GAME_INFO_TEXT.h"

void DisplayLanguage::apply(int language) {
    g_TEXT.textsetting(language);
    const char* tag = GAME_INFO_TEXT::languageTag(language);
    if (!tag) return;
    engine::Engine* e = engine::Engine::current();
    if (!e) return;
    // Said once a change of language, not every time a title screen is built again.
    engine::TextRasteriser& text = e->text();
    if (text.defaultLanguage() != tag) FontCheck::reportLanguage(language);
    // So that shared CJK characters of the labels built from now on show in its forms.
    text.setDefaultLanguage(tag);
}
