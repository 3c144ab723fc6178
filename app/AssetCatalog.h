#pragma once

#include <array>
#include <string_view>

// Every file the game loads from assets/, in one place so that the game, the asset
// generator and the asset tests agree on the names.
struct AssetCatalog {
    static constexpr std::string_view kAtlasFile = "pngall.plist";

    // Every frame of the atlas that some screen asks for.
    static constexpr auto kAtlasFrames = std::to_array<std::string_view>({
        "ball.png",
        "bg.png",
        "block_c.png",
        "block_g.png",
        "block_w.png",
        "btn_achive.png",
        "btn_big.png",
        "btn_board.png",
        "btn_close.png",
        "btn_in.png",
        "btn_moregame_b.png",
        "btn_moregame_s.png",
        "btn_normal.png",
        "btn_out.png",
        "btn_share.png",
        "btn_small.png",
        "eff_ball.png",
        "goalpost.png",
        "icon_ball.png",
        "icon_close.png",
        "icon_exit.png",
        "icon_language.png",
        "icon_ok.png",
        "icon_pause.png",
        "icon_sound.png",
        "icon_sound_off.png",
        "icon_start.png",
        "line.png",
        "mark_rate(64x76).png",
        "score_board.png",
        "score_board_circle.png",
    });

    // The splash picture, a stand-alone image (not in the atlas).
    static constexpr std::string_view kSplashImage = "sp_ci(480x800).jpg";

    // In the order the match preloads them.
    static constexpr auto kSoundEffects = std::to_array<std::string_view>({
        "s_blockhit.wav",
        "s_click.wav",
        "s_crowdgoal.wav",
        "s_gameset.wav",
        "s_getball.wav",
        "s_kick.wav",
        "s_kickoff.wav",
        "s_grayhit.wav",
        "s_nethit.wav",
    });
};
