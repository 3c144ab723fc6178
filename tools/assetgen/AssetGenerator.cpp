/*
 * Generates the game's picture and sound files from recipes and drawing code, and can also write a
 * contact sheet for the same atlas and splash. Both entry points get their atlas from buildAtlas,
 * which first checks the frame names against AssetCatalog. Failures are printed to stderr and
 * passed up as false; writeAssets stops at the first one and leaves the files already written in
 * place.
 */
#include "tools/assetgen/AssetGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/AssetCatalog.h"
#include "tools/assetgen/AtlasBuilder.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/JpegWriter.h"
#include "tools/assetgen/PlistWriter.h"
#include "tools/assetgen/SoundBook.h"
#include "tools/assetgen/SplashArt.h"
#include "tools/assetgen/WavWriter.h"
#include "tools/assetgen/WindowIconArt.h"

namespace {

// Used both as the file name of the sheet and as the picture name handed to PlistWriter, so the
// two cannot drift apart.
constexpr const char* kAtlasPicture = "pngall.png";
constexpr int kJpegQuality = 90;

// Returns false every time, so a caller can report and give up in one expression.
bool fail(const std::string& message) {
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    return false;
}

// The generator must make exactly what the game looks for, no more and no less.
template <typename Names>
bool sameNames(const std::set<std::string>& made, const Names& wanted, const char* what) {
    std::set<std::string> want(wanted.begin(), wanted.end());
    // Keeps going after a mismatch, so one run lists every missing and every surplus name.
    bool ok = true;
    for (const auto& n : want)
        if (!made.count(n)) ok = fail(std::string("no recipe for the ") + what + " " + n);
    for (const auto& n : made)
        if (!want.count(n))
            ok = fail(std::string("the game does not ask for the ") + what + " " + n);
    return ok;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next. A file that could not be opened is caught by the same test.
    out.close();
    return out ? true : fail("cannot write " + path.string());
}

std::optional<AtlasBuilder::Atlas> buildAtlas() {
    std::vector<FrameRecipe> recipes = frameBook();
    std::set<std::string> names;
    for (const auto& r : recipes) names.insert(r.name);
    // Compares names as a set, so two recipes sharing a name would not be noticed here.
    if (!sameNames(names, AssetCatalog::kAtlasFrames, "frame")) return std::nullopt;
    std::string error;
    auto atlas = AtlasBuilder::build(recipes, error);
    if (!atlas) fail(error);
    return atlas;
}

}  // namespace

bool AssetGenerator::writeAssets(const std::string& dir) {
    std::filesystem::path out(dir);
    std::error_code ec;
    // A directory that already exists is no error, so the generator can run again over its earlier
    // output.
    std::filesystem::create_directories(out, ec);
    if (ec) return fail("cannot make " + dir + ": " + ec.message());

    auto atlas = buildAtlas();
    if (!atlas) return false;
    cairo_status_t status =
        cairo_surface_write_to_png(atlas->sheet.get(), (out / kAtlasPicture).c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(std::string("cannot write ") + kAtlasPicture + ": " +
                    cairo_status_to_string(status));
    std::string plist = PlistWriter::write(atlas->frames, atlas->width, atlas->height,
                                           AtlasBuilder::kPixelsPerPoint, kAtlasPicture);
    if (!writeFile(out / std::string(AssetCatalog::kAtlasFile), plist)) return false;

    SurfacePtr splash = SplashArt::render();
    std::string error;
    if (!JpegWriter::write(splash.get(), (out / std::string(AssetCatalog::kSplashImage)).string(),
                           kJpegQuality, error))
        return fail("cannot write the splash: " + error);

    SurfacePtr icon = WindowIconArt::render();
    status = cairo_surface_write_to_png(icon.get(),
                                        (out / std::string(AssetCatalog::kWindowIcon)).c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(std::string("cannot write the window's icon: ") +
                    cairo_status_to_string(status));

    std::vector<SoundRecipe> sounds = soundBook();
    std::set<std::string> names;
    for (const auto& s : sounds) names.insert(s.name);
    // Checked before the first sound is written, since each recipe's name is also its file name.
    if (!sameNames(names, AssetCatalog::kSoundEffects, "sound")) return false;
    for (const auto& s : sounds)
        if (!writeFile(out / s.name, WavWriter::encode(s.make(), dsp::kRate))) return false;
    return true;
}

bool AssetGenerator::writeContactSheet(const std::string& file) {
    auto atlas = buildAtlas();
    if (!atlas) return false;
    SurfacePtr splash = SplashArt::render();
    std::string error;
    // fail runs only when the write returns false, and its own false then becomes the result.
    return ContactSheet::write(*atlas, splash.get(), file, error) || fail(error);
}
