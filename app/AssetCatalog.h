/*
 * Gives compile-time names to the game's asset files and to the pictures inside its atlas, with no
 * loading code of its own. The start loads the atlas before it builds a screen, and frames are
 * then asked for by name; the splash picture, the window icon and the sounds are files of their
 * own. Two arrays gather the frame and the sound names so that code can walk them. The names are
 * plain strings, so a misspelt one still compiles and is found out at run time.
 */
#pragma once

#include <array>
#include <string_view>

// Every file the game loads from assets/, in one place so that the game, the asset
// generator and the asset tests agree on the names.
struct AssetCatalog {
    // A string_view does not turn into a std::string by itself, so the start wraps this one for
    // the loader; the char arrays below convert without that.
    static constexpr std::string_view kAtlasFile = "pngall.plist";

    // Atlas frames, by what they show.
    static constexpr char kFrameBall[] = "ball.png";
    static constexpr char kFrameBackground[] = "bg.png";
    // Constant and file names do not always match: kFrameGlue stands for block_c.png and
    // kFrameGuide for line.png.
    static constexpr char kFrameGlue[] = "block_c.png";
    static constexpr char kFrameGray[] = "block_g.png";
    static constexpr char kFrameBlock[] = "block_w.png";
    static constexpr char kFrameAchievements[] = "btn_achive.png";
    static constexpr char kFrameBigButton[] = "btn_big.png";
    static constexpr char kFrameLeaderboard[] = "btn_board.png";
    // A different picture from kFrameIconClose, which is icon_close.png.
    static constexpr char kFrameClose[] = "btn_close.png";
    static constexpr char kFrameSignIn[] = "btn_in.png";
    static constexpr char kFrameMoreGamesBig[] = "btn_moregame_b.png";
    static constexpr char kFrameMoreGamesSmall[] = "btn_moregame_s.png";
    static constexpr char kFrameNormalButton[] = "btn_normal.png";
    static constexpr char kFrameSignOut[] = "btn_out.png";
    static constexpr char kFrameShare[] = "btn_share.png";
    static constexpr char kFrameSmallButton[] = "btn_small.png";
    static constexpr char kFrameBallGlow[] = "eff_ball.png";
    static constexpr char kFrameChip[] = "eff_chip.png";
    static constexpr char kFrameSpark[] = "eff_spark.png";
    static constexpr char kFrameBallItem[] = "item_ball.png";
    static constexpr char kFrameGoal[] = "goalpost.png";
    static constexpr char kFrameTitleBall[] = "icon_ball.png";
    static constexpr char kFrameIconClose[] = "icon_close.png";
    static constexpr char kFrameIconExit[] = "icon_exit.png";
    static constexpr char kFrameIconLanguage[] = "icon_language.png";
    static constexpr char kFrameIconOk[] = "icon_ok.png";
    static constexpr char kFrameIconPause[] = "icon_pause.png";
    static constexpr char kFrameIconSound[] = "icon_sound.png";
    static constexpr char kFrameIconSoundOff[] = "icon_sound_off.png";
    static constexpr char kFrameIconStart[] = "icon_start.png";
    static constexpr char kFrameGuide[] = "line.png";
    // The brackets and the size are part of the frame's name; a lookup needs the string exactly as
    // it stands.
    static constexpr char kFrameRateMark[] = "mark_rate(64x76).png";
    static constexpr char kFrameScoreBoard[] = "score_board.png";
    // A new frame needs an entry in kAtlasFrames as well: that array is written out by hand, and
    // the compiler does not notice a name left out. It holds all 34 now.
    static constexpr char kFrameScoreCircle[] = "score_board_circle.png";

    // Every frame of the atlas that some screen asks for.
    static constexpr auto kAtlasFrames = std::to_array<std::string_view>({
        kFrameBall,         kFrameBackground,   kFrameGlue,         kFrameGray,
        kFrameBlock,        kFrameAchievements, kFrameBigButton,    kFrameLeaderboard,
        kFrameClose,        kFrameSignIn,       kFrameMoreGamesBig, kFrameMoreGamesSmall,
        kFrameNormalButton, kFrameSignOut,      kFrameShare,        kFrameSmallButton,
        kFrameBallGlow,     kFrameGoal,         kFrameTitleBall,    kFrameIconClose,
        kFrameIconExit,     kFrameIconLanguage, kFrameIconOk,       kFrameIconPause,
        kFrameIconSound,    kFrameIconSoundOff, kFrameIconStart,    kFrameGuide,
        kFrameRateMark,     kFrameScoreBoard,   kFrameScoreCircle,  kFrameChip,
        kFrameSpark,        kFrameBallItem,
    });

    // The splash picture, a stand-alone image (not in the atlas).
    static constexpr std::string_view kSplashImage = "sp_ci(480x800).jpg";
    // The desktop window's icon, a stand-alone image.
    static constexpr std::string_view kWindowIcon = "icon.png";

    // Sound effects, by what they accompany.
    static constexpr char kSoundBlockHit[] = "s_blockhit.wav";
    static constexpr char kSoundClick[] = "s_click.wav";
    static constexpr char kSoundCrowdGoal[] = "s_crowdgoal.wav";
    static constexpr char kSoundGameSet[] = "s_gameset.wav";
    static constexpr char kSoundGetBall[] = "s_getball.wav";
    static constexpr char kSoundKick[] = "s_kick.wav";
    static constexpr char kSoundKickOff[] = "s_kickoff.wav";
    static constexpr char kSoundGrayHit[] = "s_grayhit.wav";
    // Last in the preload order too: kSoundEffects repeats these nine names in the order they are
    // declared, and a new sound must be added there to be preloaded.
    static constexpr char kSoundNetHit[] = "s_nethit.wav";

    // In the order the match preloads them.
    static constexpr auto kSoundEffects = std::to_array<std::string_view>({
        kSoundBlockHit,
        kSoundClick,
        kSoundCrowdGoal,
        kSoundGameSet,
        kSoundGetBall,
        kSoundKick,
        kSoundKickOff,
        kSoundGrayHit,
        kSoundNetHit,
    });
};
