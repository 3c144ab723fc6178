/*
 * Holds the game's display texts for fourteen languages and serves one language at a time by text
 * ID. The constant tables are indexed by language, and g_TEXT owns writable slots into which
 * textsetting copies the chosen row, so later lookups read the slots and not the tables. Lookups
 * return pointers into those slots, whose contents change with the next textsetting.
 * languageForLocale turns a locale name into the index that textsetting, languageName and
 * languageTag take. One language order runs through all three tables, so adding or moving a
 * language means changing each of them alike.
 */
#include "text/GAME_INFO_TEXT.h"

#include <cstring>
#include <string>
#include <string_view>

// Its constructor runs during start-up and reads kTexts, which stands further down; that works
// because kTexts is constexpr and so is ready before any constructor runs. A global object in
// another source file has no such promise about g_TEXT itself and must not read it from its own
// constructor.
GAME_INFO_TEXT g_TEXT;

namespace {

// An index into kTexts, so it has to follow the English row if the languages are ever reordered.
constexpr int kEnglish = 1;

using LanguageTexts = std::array<const char*, GAME_INFO_TEXT::kTextCount>;

// Texts 1 to 21 of every language, in language index order. Text 16 keeps a line holding a
// single space as its blank line, except in Thai, whose wrapping the translator chose.
constexpr std::array<LanguageTexts, GAME_INFO_TEXT::kLanguageCount> kTexts = {{
    // 0 Korean
    {
        "QUOBALT",
        "ZORVEN",
        "시작",
        "게임을 종료하시겠습니까?",
        "KICK OFF !",
        "최고: %d",
        "골",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "일시정지",
        "사운드",
        "나가기",
        "계속하기",
        "GAME OVER!!",
        "재도전",
        "리뷰를 남겨 주세요!\n \n여러분들의 리뷰는 개발사에게\n많은 도움이 됩니다!",
        "결과",
        "최고기록: %d",
        "신기록!",
        "언어",
        "내 점수 자랑하기",
    },
    // 1 English
    {
        "QUOBALT",
        "ZORVEN",
        "START",
        "QUIT GAME, ARE YOU SURE?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSE",
        "SOUND",
        "EXIT",
        "CONTINUE",
        "GAME OVER!!",
        "RETRY",
        "Please leave a review!\n \nYour review will help the developer\na lot!",
        "RESULT",
        "BEST SCORE: %d",
        "NEW !",
        "Language",
        "Share your score!",
    },
    // 2 Japanese
    {
        "QUOBALT",
        "ZORVEN",
        "スタート",
        "ゲームを終了しますか？",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "一時停止",
        "サウンド",
        "出る",
        "続ける",
        "GAME OVER!!",
        "再試行",
        "レビューを書いてください！\n \nみなさんのレビューが開発者に\n大きく役立ちます！",
        "結果",
        "BEST SCORE: %d",
        "NEW !",
        "言語",
        "Share your score!",
    },
    // 3 French
    {
        "QUOBALT",
        "ZORVEN",
        "COMMENCER",
        "QUITTER LE JEU. ÊTES-VOUS SÛR ?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSE",
        "SON",
        "Sortie",
        "CONTINUER",
        "GAME OVER!!",
        "réessayez",
        "Laissez une évaluation !\n \nVos évaluations aident énormément\nles développeurs !",
        "résultat",
        "BEST SCORE: %d",
        "NEW !",
        "Langue",
        "Share your score!",
    },
    // 4 Russian
    {
        "QUOBALT",
        "ZORVEN",
        "Старт",
        "Вы уверены,что хотите выйти из игры?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "ПАУЗА",
        "Звук",
        "Выход",
        "ПРОДОЛЖИТЬ",
        "GAME OVER!!",
        "попробуй снова",
        "Пожалуйста, оцените!\n \nВаша оценка очень поможет\nразработчикам!",
        "результат",
        "BEST SCORE: %d",
        "NEW !",
        "Язык",
        "Share your score!",
    },
    // 5 Portuguese ("Iniciar " keeps its trailing space)
    {
        "QUOBALT",
        "ZORVEN",
        "Iniciar ",
        "Deseja encerrar o jogo?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSA",
        "Som",
        "SAÍDA",
        "CONTINUAR",
        "GAME OVER!!",
        "tentar novamente",
        "Por favor, deixe um comentário!\n \nA sua avaliação vai ajudar\nmuito o desenvolvedor !",
        "resultado",
        "BEST SCORE: %d",
        "NEW !",
        "Idioma",
        "Share your score!",
    },
    // 6 German
    {
        "QUOBALT",
        "ZORVEN",
        "START",
        "DAS SPIEL BEENDEN. SIND SIE SICHER?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSIEREN",
        "SOUND",
        "AUSGANG",
        "FORTFAHREN",
        "GAME OVER!!",
        "wiederholen",
        "Bitte gebe eine Bewertung ab!\n \nDeine Bewertung wird dem Entwickler\nsehr stark "
        "aushelfen!",
        "Ergebnis",
        "BEST SCORE: %d",
        "NEW !",
        "Sprache",
        "Share your score!",
    },
    // 7 Spanish
    {
        "QUOBALT",
        "ZORVEN",
        "EMPEZAR",
        "SALIR DEL JUEGO. ¿ESTÁS SEGURO?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSA",
        "SONIDO",
        "SALIDA",
        "CONTINUAR",
        "GAME OVER!!",
        "reintentar",
        "¡Por favor deje un comentario!\n \n¡Su comentario ayudará un montón al\ndesarrollador!",
        "resultado",
        "BEST SCORE: %d",
        "NEW !",
        "Idioma",
        "Share your score!",
    },
    // 8 Thai
    {
        "QUOBALT",
        "ZORVEN",
        "เริ่ม",
        "ออกจากเกมส์คุณแน่ใจหรือไม่",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "หยุดชั่วคราว",
        "เสียง",
        "ประตูออก",
        "เล่นต่อ",
        "GAME OVER!!",
        "ลองอีกครั้ง",
        "ฝากข้อเสนอแนะ!\nข้อเสนอแนะของคุณจะเป็นประโ\nยชน์กับผู้พัฒนาอย่างมาก!",
        "ผล",
        "BEST SCORE: %d",
        "NEW !",
        "ภาษา",
        "Share your score!",
    },
    // 9 Italian
    {
        "QUOBALT",
        "ZORVEN",
        "INIZIA",
        "SEI SICURO DI VOLER USCIRE DAL GIOCO?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "PAUSA",
        "SUONO",
        "Uscita",
        "CONTINUA",
        "GAME OVER!!",
        "riprovare",
        "Lascia un commento!\n \nLa tua recensione aiuterà\nI nostri sviluppatori!",
        "risultato",
        "BEST SCORE: %d",
        "NEW !",
        "Lingua",
        "Share your score!",
    },
    // 10 Indonesian (three spaces before "membantu", as translated)
    {
        "QUOBALT",
        "ZORVEN",
        "MULAI",
        "KELUAR GAME, APA KAMU YAKIN?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "JEDA",
        "SUARA",
        "EXIT",
        "LANJUTKAN",
        "GAME OVER!!",
        "coba lagi",
        "Silakan tinggalkan ulasan!\n \nulasanmu akan   membantu\nbanyak pengembang !",
        "hasil",
        "BEST SCORE: %d",
        "NEW !",
        "Bahasa",
        "Share your score!",
    },
    // 11 Vietnamese
    {
        "QUOBALT",
        "ZORVEN",
        "Bắt đầu",
        "BẠN CÓ MUỐN KẾT THÚC GAME?",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "Tạm dừng",
        "Âm thanh",
        "LỐI THOÁT",
        "Tiếp tục",
        "GAME OVER!!",
        "hãy thử lại",
        "Hãy để lại bình luật!\n \nBình luận của các bạn sẽ giúp\nđỡ rất nhiều cho nhóm phát "
        "triển.",
        "kết quả",
        "BEST SCORE: %d",
        "NEW !",
        "Ngôn ngữ",
        "Share your score!",
    },
    // 12 Chinese, traditional characters
    {
        "QUOBALT",
        "ZORVEN",
        "開始遊戲",
        "請問要結束遊戲嗎？",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "暫停",
        "聲音",
        "撤離",
        "繼續",
        "GAME OVER!!",
        "重試",
        "請進行評價！\n \n您的建議會對開發商\n有很多的幫助！",
        "結果",
        "BEST SCORE: %d",
        "NEW !",
        "語言",
        "Share your score!",
    },
    // 13 Chinese, simplified characters
    {
        "QUOBALT",
        "ZORVEN",
        "开始游戏",
        "请问要结束游戏吗？",
        "KICK OFF !!",
        "BEST: %d",
        "GOAL",
        "GOAL !!",
        "QUOBALT ZORVEN",
        "暂停",
        "声音",
        "撤离",
        "继续",
        "GAME OVER!!",
        "重试",
        "请进行评价！\n \n您的建议会对开发商\n有很多的帮助！",
        "结果",
        "BEST SCORE: %d",
        "NEW !",
        "语言",
        "Share your score!",
    },
}};

// Same order as kTexts. The array size catches a name too many but not one too few: a missing
// entry would become a null pointer at the end of the list.
constexpr std::array<const char*, GAME_INFO_TEXT::kLanguageCount> kLanguageNames = {
    "한국어",  "English", "日本語",   "Français",         "Русский",    "Português",  "Deutsch",
    "Español", "ไทย",     "Italiano", "Bahasa Indonesia", "Tiếng Việt", "中文(繁體)", "中文(简体)",
};

// BCP 47 tags, so that text takes each language's fonts (Han characters shared by Japanese,
// Korean and the two Chinese forms are drawn differently in each).
constexpr std::array<const char*, GAME_INFO_TEXT::kLanguageCount> kLanguageTags = {
    "ko", "en", "ja", "fr", "ru", "pt", "de", "es", "th", "it", "id", "vi", "zh-TW", "zh-CN",
};

// Evaluated by the compiler through the static_assert below. size() counts bytes without the
// terminator, hence ">=": with slots of 1000 bytes the longest text allowed is 999. Bytes are not
// characters; a Hangul syllable or a Thai letter takes three in UTF-8.
constexpr bool everyTextFitsItsSlot() {
    for (const LanguageTexts& texts : kTexts)
        for (const char* text : texts)
            if (std::string_view(text).size() >= GAME_INFO_TEXT::kSlotSize) return false;
    return true;
}
// Also stops the build if a language has fewer than kTextCount texts, since the missing ones would
// be null pointers and a string_view cannot be made from null in a constant expression.
static_assert(everyTextFitsItsSlot(), "a text is longer than its slot");

// Does no bounds check of its own. It relies on the static_assert for the table's texts and on
// kMarker being short (8 characters and the terminator), so text from any other source would need
// checking first.
void copyInto(char* slot, const char* text) {
    // The extra byte is the terminator. It ends the new text even where a longer one from the
    // language before still fills the rest of the slot.
    std::memcpy(slot, text, std::strlen(text) + 1);
}

}  // namespace

GAME_INFO_TEXT::GAME_INFO_TEXT() {
    // make_unique zeroes the array, so the slots that textsetting never fills read as empty
    // strings rather than as garbage.
    for (auto& slot : slots_) slot = std::make_unique<char[]>(kSlotSize);
    textsetting(kEnglish);
}

// The pointer stays valid as long as the object lives, because slots are allocated once and then
// overwritten in place. The characters behind it do not stay the same: after textsetting a kept
// pointer shows the new language.
const char* GAME_INFO_TEXT::Get_Text(int id) const {
    // Slot 0 doubles as the answer for a bad ID, so callers never get null. IDs 22 to 29 pass this
    // check and yield their empty slots, not the marker.
    if (id < 0 || id >= kSlotCount) id = 0;
    return slots_[id].get();
}

// Works on a copy, so the slot keeps its "%d" for the next call. In English, ID 6 with 1234 finds
// "%d" at offset 6 of "BEST: %d" and gives "BEST: 1234".
std::string GAME_INFO_TEXT::withNumber(int id, int number) const {
    std::string text = Get_Text(id);
    const auto at = text.find("%d");
    // Replaces the first "%d" only. A text without one comes back unchanged, and so does the
    // marker for an unknown ID, as its "%" is followed by "&".
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

void GAME_INFO_TEXT::textsetting(int language) {
    copyInto(slots_[0].get(), kMarker);
    // Without this check a bad index would read outside kTexts. After the constructor has run
    // there is always a complete language in the slots to fall back on.
    if (language < 0 || language >= kLanguageCount) return;
    // Table rows start at 0 but text IDs at 1, because slot 0 belongs to the marker. So
    // kTexts[1][2], "START", lands in slot 3, which is text_id::kStart.
    for (int i = 0; i < kTextCount; ++i) copyInto(slots_[i + 1].get(), kTexts[language][i]);
}

// Points at a string constant and not into a slot, so the result outlives any language change.
const char* GAME_INFO_TEXT::languageName(int language) {
    if (language < 0 || language >= kLanguageCount) return nullptr;
    return kLanguageNames[language];
}

const char* GAME_INFO_TEXT::languageTag(int language) {
    if (language < 0 || language >= kLanguageCount) return nullptr;
    return kLanguageTags[language];
}

// Splits the name at the first "_", "." or "@", then matches the language part exactly, upper and
// lower case included. "fr_CA.UTF-8" gives "fr" and so 3; "zh_TW" gives "zh" with territory "TW"
// and so 12.
std::optional<int> GAME_INFO_TEXT::languageForLocale(const std::string& locale) {
    // "ll", "ll_CC", "ll_CC.codeset" or "ll_CC@modifier"; only the language and the
    // territory matter here.
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    std::string territory;
    // The size test comes first so that a bare "pt" is not indexed past its end. Two characters
    // are taken, which drops a codeset: "zh_HK.UTF-8" yields "HK". A name ending in "_" yields an
    // empty territory.
    if (locale.size() > language.size() && locale[language.size()] == '_')
        territory = locale.substr(language.size() + 1, 2);
    const bool traditional = territory == "TW" || territory == "HK" || territory == "MO" ||
                             locale.find("@hant") != std::string::npos;
    // Handled before the loop because the tags for Chinese are "zh-TW" and "zh-CN", which a plain
    // "zh" never equals. The numbers are the rows for traditional and simplified characters in
    // kTexts.
    if (language == "zh") return traditional ? 12 : 13;
    // Indonesian also goes by its old code.
    if (language == "in") return 10;
    // A name written with a hyphen, such as "zh-TW", is not split above and matches its tag here
    // whole.
    for (int i = 0; i < kLanguageCount; ++i)
        if (language == kLanguageTags[i]) return i;
    // Reached by names such as "C" or an empty string; the choice of a fallback language is left
    // to the caller.
    return std::nullopt;
}
