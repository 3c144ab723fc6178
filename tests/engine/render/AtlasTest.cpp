/*
 * Checks how a SpriteFrameCache loads plist atlases: what frames it yields, and how it refuses a
 * bad atlas. The fixture writes a real two-colour texture into a temporary folder and builds a
 * headless engine over that folder. The tests then write plists, assembled by atlasText from
 * frameEntry pieces, and load them by file name. Drawing is judged by stepping the engine and
 * reading pixels back; refusals by the return value or null result, the text on stderr and, for
 * atlases, the frame count.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/headless/HeadlessServices.h"
#include "engine/platform/headless/SoftwareRenderer.h"
#include "tests/engine/render/PixelProbe.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/TempDir.h"

using namespace engine;
using render_test::at;
using render_test::near;

namespace {

// An atlas of two frames in an 8 × 4 texture at 2 pixels per point: "red.png" on the left,
// "green.png" on the right.
std::string frameEntry(const std::string& name, const std::string& rect,
                       const std::string& rotated = "<false/>") {
    // The offset of zero and the 4 × 4 source size are fixed, so a 4 × 4 rect describes an
    // untrimmed frame. `rotated` is pasted in as a whole XML element, not as a word.
    return "    <key>" + name + "</key>\n    <dict>\n      <key>frame</key><string>" + rect +
           "</string>\n      <key>offset</key><string>{0,0}</string>\n"
           "      <key>rotated</key>" +
           rotated +
           "\n      <key>sourceColorRect</key><string>{{0,0},{4,4}}</string>\n"
           "      <key>sourceSize</key><string>{4,4}</string>\n    </dict>\n";
}

// `frames` goes unescaped into the frames dict, so it must be whole key and dict pairs. Format 2,
// scale 2 and size {8,4} are fixed to suit the fixture's texture; a case that needs another value
// edits the returned text.
std::string atlasText(const std::string& frames, const std::string& metadataExtra = "",
                      const std::string& texture = "atlas.png") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n" +
           frames +
           "  </dict>\n  <key>metadata</key>\n  <dict>\n"
           "    <key>format</key><integer>2</integer>\n"
           "    <key>scale</key><real>2</real>\n"
           "    <key>size</key><string>{8,4}</string>\n" +
           metadataExtra + "    <key>textureFileName</key><string>" + texture +
           "</string>\n  </dict>\n</dict>\n</plist>\n";
}

const std::string kGoodFrames =
    frameEntry("red.png", "{{0,0},{4,4}}") + frameEntry("green.png", "{{4,0},{4,4}}");

// gtest builds a new fixture for each test, so each one starts with its own folders, its own
// engine and a cache holding no frames.
class AtlasTest : public ::testing::Test {
  public:
    AtlasTest() {
        Image img(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = img.pixel(x, y);
                // Columns 0 to 3 get full red and columns 4 to 7 full green, so the colours meet
                // at x = 4, just where the two good frames' rectangles meet.
                p[x < 4 ? 0 : 1] = 255;
                p[3] = 255;
            }
        // A fatal ASSERT returns from its function and cannot be used in a constructor, so a
        // failed save is recorded here and the set-up goes on.
        EXPECT_TRUE(img.savePng(path("atlas.png")));
        engine_ = Engine::create(makeHeadlessServices(dir_.path(), "", 1, 480, 800));
    }

    std::string path(const std::string& file) const { return dir_.path(file); }
    void write(const std::string& file, const std::string& text) const {
        testing_support::writeFile(path(file), text);
    }
    SpriteFrameCache& cache() { return engine_->frames(); }

    // Loads `file`, expecting failure with a message that names it and nothing loaded.
    // `says`, when given, is a part of the message that tells this fault from the others.
    void expectRejected(const std::string& file, const std::string& why,
                        const std::string& says = "") {
        ::testing::internal::CaptureStderr();
        bool ok = cache().addSpriteFramesWithFile(file);
        // The capture ends right after the load, before the checks: gtest allows one stderr
        // capture at a time, and the text is needed below.
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << why;
        EXPECT_NE(err.find(file), std::string::npos) << why << ": " << err;
        EXPECT_NE(err.find(says), std::string::npos) << why << ": " << err;
        // The count is compared with zero, not with its value before the load, so this helper
        // suits only a cache that has no frames yet.
        EXPECT_EQ(cache().frameCount(), 0u) << why;
    }

    // Members are destroyed in reverse order, so the engine goes first, while the folder it was
    // given still exists.
    testing_support::TempDir dir_;
    testing_support::TempDir outside_;  // a folder beside the atlas's
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(AtlasTest, LoadsFramesInPointsAndSpritesDrawThem) {
    write("good.plist", atlasText(kGoodFrames));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("good.plist"));
    EXPECT_EQ(cache().frameCount(), 2u);
    const SpriteFrame* green = cache().spriteFrameByName("green.png");
    ASSERT_NE(green, nullptr);
    // The rectangle stays in texture pixels while the size is in points: 4 pixels at scale 2 make
    // 2 points.
    EXPECT_EQ(green->rect, Rect(4, 0, 4, 4));
    EXPECT_EQ(green->size, Size(2, 2)) << "pixels / scale";
    // An unknown name gives null from the lookup, and the sprite factory passes that on as a null
    // sprite rather than an empty one.
    EXPECT_EQ(cache().spriteFrameByName("blue.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName(cache(), "blue.png"), nullptr);

    auto scene = Scene::create();
    Sprite* s = scene->addChild(Sprite::createWithSpriteFrameName(cache(), "green.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frameName(), "green.png");
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    s->setScale(20);  // 40 × 40 points around (240, 400)
    s->setPosition({240, 400});
    engine_->director().runWithScene(std::move(scene));
    engine_->stepFrame(true);
    // The frame's 4 texture pixels now cover 40 on screen, 10 for each, so red blended in over the
    // shared edge would show as a band several pixels wide. The square runs from 220 to 260 across
    // and 380 to 420 down; the scan takes 221 to 258 and 381 to 418, leaving a pixel of margin for
    // its outer edge.
    Image img = engine_->renderer().readPixels();
    // All green to its very edges: no red from the neighbouring frame.
    for (int y = 381; y < 419; ++y)
        for (int x = 221; x < 259; ++x)
            ASSERT_TRUE(near(at(img, x, y), {0, 255, 0, 255})) << x << "," << y;
    // Two pixels left of the square's edge at 220 the background is still black, so the sprite is
    // no wider than it should be.
    EXPECT_TRUE(near(at(img, 218, 400), {0, 0, 0, 255}));
}

// A sprite's frame comes from the cache it is handed, not from the engine's.
TEST_F(AtlasTest, ASpriteTakesItsFrameFromTheCacheItIsGiven) {
    write("good.plist", atlasText(kGoodFrames));
    SoftwareRenderer renderer(480, 800);
    // The cache is built on this renderer, so the renderer is declared first and destroyed last.
    // Both are separate from the engine's, though the folder is the same.
    SpriteFrameCache own(renderer, dir_.path());
    ASSERT_TRUE(own.addSpriteFramesWithFile("good.plist"));
    auto s = Sprite::createWithSpriteFrameName(own, "green.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(2, 2));
    EXPECT_EQ(s->spriteFrame().rect, Rect(4, 0, 4, 4));
    // The same name that just worked with `own` fails here, which shows that sprite creation does
    // not fall back on frames loaded elsewhere.
    EXPECT_EQ(Sprite::createWithSpriteFrameName(cache(), "green.png"), nullptr)
        << "the engine's cache has loaded nothing";
}

TEST_F(AtlasTest, TheSameAtlasLoadsOnceAndFramesOutliveItsFiles) {
    write("good.plist", atlasText(kGoodFrames));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("good.plist"));
    // The address is kept as well as the name: the comparison below shows that a repeated load
    // leaves the existing frame in place, so pointers handed out earlier stay good.
    const SpriteFrame* red = cache().spriteFrameByName("red.png");
    // With its files gone, a second load can only succeed by not reading them again.
    std::filesystem::remove(path("good.plist"));
    std::filesystem::remove(path("atlas.png"));
    EXPECT_TRUE(cache().addSpriteFramesWithFile("good.plist"));
    // The relative name and the full path must count as one atlas, even now that there is no file
    // on disk to compare.
    EXPECT_TRUE(cache().addSpriteFramesWithFile(path("good.plist"))) << "same file, full path";
    EXPECT_EQ(cache().spriteFrameByName("red.png"), red);
    EXPECT_EQ(cache().frameCount(), 2u);
}

// The cases run in turn on one fixture and one cache. Most start from a good atlas text and change
// one thing, so the refusal can be put down to that change. A case that let a frame in would also
// upset the zero count in the cases after it.
TEST_F(AtlasTest, ABadAtlasIsAClearErrorAndLoadsNothing) {
    struct Case {
        const char* why;
        std::function<void(AtlasTest&)> prepare;  // writes "bad.plist" (or not)
        const char* says = "";
    } cases[] = {
        {"missing file", [](AtlasTest&) {}},
        {"malformed XML",
         [](AtlasTest& t) { t.write("bad.plist", "<?xml version=\"1.0\"?><plist><dict>"); }},
        {"not a property list", [](AtlasTest& t) { t.write("bad.plist", "\x89PNG\r\n"); }},
        {"missing texture",
         [](AtlasTest& t) { t.write("bad.plist", atlasText(kGoodFrames, "", "gone.png")); }},
        {"texture not an image",
         [](AtlasTest& t) {
             t.write("junk.png", "not a picture");
             t.write("bad.plist", atlasText(kGoodFrames, "", "junk.png"));
         }},
        {"rotated frame",
         [](AtlasTest& t) {
             // The rectangle fits the texture, so the rotated flag is what sets this entry apart
             // from a good one.
             t.write("bad.plist", atlasText(frameEntry("r.png", "{{0,0},{4,4}}", "<true/>")));
         }},
        {"bad frame rectangle",
         [](AtlasTest& t) { t.write("bad.plist", atlasText(frameEntry("r.png", "{{0,0},{4}}"))); }},
        {"frame outside the texture",
         [](AtlasTest& t) {
             // The frame spans x = 6 to 10 in a texture 8 wide. The two good frames come before it
             // in the text, so the zero count also shows that they are not kept when a later one
             // fails.
             t.write("bad.plist", atlasText(kGoodFrames + frameEntry("x.png", "{{6,0},{4,4}}")));
         }},
        {"trimmed frame",
         [](AtlasTest& t) {
             std::string f = frameEntry("r.png", "{{0,0},{4,4}}");
             // The closing tag is part of the search because the rectangle {{0,0},{4,4}} also
             // contains {0,0}; the offset is the one that has it right before the tag. Five
             // characters are replaced, which leaves the tag in place.
             f.replace(f.find("{0,0}</string>"), 5, "{1,0}");
             t.write("bad.plist", atlasText(f));
         }},
        {"size differs from the texture",
         [](AtlasTest& t) {
             std::string a = atlasText(kGoodFrames);
             // The rectangles hold no {8,4}, so the search lands on the metadata size. The plist
             // now claims 16 × 8 for a picture that is 8 × 4.
             a.replace(a.find("{8,4}"), 5, "{16,8}");
             t.write("bad.plist", a);
         }},
        {"unknown format",
         [](AtlasTest& t) {
             std::string a = atlasText(kGoodFrames);
             a.replace(a.find("<integer>2</integer>"), 20, "<integer>3</integer>");
             t.write("bad.plist", a);
         }},
        {"scale that is zero as a float",
         [](AtlasTest& t) {
             std::string a = atlasText(kGoodFrames);
             // 1e-300 is above zero as a double but turns into 0 as a float. A test for a positive
             // double would let it through, and sizes are pixels divided by scale.
             a.replace(a.find("<real>2</real>"), 14, "<real>1e-300</real>");
             t.write("bad.plist", a);
         },
         "scale is not a number from 1/16 to 16"},
        {"scale that no float holds",
         [](AtlasTest& t) {
             std::string a = atlasText(kGoodFrames);
             // 1e300 is a finite double, but the largest float is about 3.4e38, so the range has
             // to be checked before the value is narrowed.
             a.replace(a.find("<real>2</real>"), 14, "<real>1e300</real>");
             t.write("bad.plist", a);
         },
         "scale is not a number from 1/16 to 16"},
        {"scale beyond any screen",
         [](AtlasTest& t) {
             std::string a = atlasText(kGoodFrames);
             // Unlike the two cases above, 100000 is an ordinary float; it is refused for lying
             // above the limit of 16.
             a.replace(a.find("<real>2</real>"), 14, "<integer>100000</integer>");
             t.write("bad.plist", a);
         },
         "scale is not a number from 1/16 to 16"},
        {"texture by an absolute path",
         [](AtlasTest& t) {
             // This is the very texture a good atlas names, so it exists and can be read: what is
             // refused is the way it is named.
             t.write("bad.plist", atlasText(kGoodFrames, "", t.path("atlas.png")));
         },
         "is not a file in the atlas's folder"},
        {"texture up and back into the folder",
         [](AtlasTest& t) {
             const std::string folder = std::filesystem::path(t.path("")).parent_path().filename();
             t.write("bad.plist", atlasText(kGoodFrames, "", "../" + folder + "/atlas.png"));
         },
         "is not a file in the atlas's folder"},
        {"texture through a link out of the folder",
         [](AtlasTest& t) {
             // A real copy of the texture sits behind the link, so a missing or unreadable picture
             // cannot be the reason for the refusal. The name "out/atlas.png" has no ".." and
             // looks local; that it leads elsewhere shows only once the link is resolved.
             std::filesystem::create_directories(t.outside_.path("sub"));
             std::filesystem::copy_file(t.path("atlas.png"), t.outside_.path("sub/atlas.png"),
                                        std::filesystem::copy_options::overwrite_existing);
             // Creating a link fails if the name is taken, so an old one is cleared first.
             // remove() takes away the link itself, not the folder it points to, and does nothing
             // if there is none.
             std::filesystem::remove(t.path("out"));
             std::filesystem::create_directory_symlink(t.outside_.path("sub"), t.path("out"));
             t.write("bad.plist", atlasText(kGoodFrames, "", "out/atlas.png"));
         },
         "is not a file in the atlas's folder"},
        {"no frames",
         [](AtlasTest& t) {
             std::string a = atlasText("");
             // The dict is still there but under another key, so the plist is well formed and
             // simply has no "frames" entry.
             a.replace(a.find("<key>frames</key>"), 17, "<key>framez</key>");
             t.write("bad.plist", a);
         }},
    };
    for (const Case& c : cases) {
        // Clears the previous case's file, so a case that writes none really meets a missing file;
        // remove() does not mind if there is nothing there.
        std::filesystem::remove(path("bad.plist"));
        c.prepare(*this);
        expectRejected("bad.plist", c.why, c.says);
    }
    // A failure is not remembered: fixed, the file loads.
    write("bad.plist", atlasText(kGoodFrames));
    EXPECT_TRUE(cache().addSpriteFramesWithFile("bad.plist"));
    EXPECT_EQ(cache().frameCount(), 2u);
}

TEST_F(AtlasTest, ATextureInASubfolderOfTheAtlasLoads) {
    std::filesystem::create_directories(path("art"));
    std::filesystem::copy_file(path("atlas.png"), path("art/atlas.png"));
    // The "./" step changes nothing about where the path leads, so the folder check must accept
    // it, along with a real subfolder.
    write("sub.plist", atlasText(kGoodFrames, "", "art/./atlas.png"));
    EXPECT_TRUE(cache().addSpriteFramesWithFile("sub.plist"));
    EXPECT_EQ(cache().frameCount(), 2u);
}

// A FIFO in place of an atlas, its texture or a stand-alone image (the splash) is refused at
// once with a message that says what it is; nothing waits for a writer that never comes.
TEST_F(AtlasTest, AFifoInPlaceOfAnAssetIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a loader
    // that just opened the file would hang here.
    ASSERT_EQ(::mkfifo(path("fifo.plist").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0644), 0);
    write("texture-fifo.plist", atlasText(kGoodFrames, "", "fifo.png"));
    for (const char* file : {"fifo.plist", "texture-fifo.plist"}) {
        SCOPED_TRACE(file);
        // Watchdogs stand on both FIFOs before the load starts, since the second plist is an
        // ordinary file and meets the FIFO only through its texture. A new pair is made for each
        // file.
        testing_support::FifoWatchdog plist(path("fifo.plist")), png(path("fifo.png"));
        // expectRejected looks for the atlas's name, so a bad texture must be reported together
        // with the plist that asked for it.
        expectRejected(file, "a FIFO", "not a regular file");
        EXPECT_FALSE(plist.released() || png.released()) << "the load waited on the FIFO";
    }
    testing_support::FifoWatchdog png(path("fifo.png"));
    ::testing::internal::CaptureStderr();
    // A stand-alone image takes a different route, with no plist: failure is a null frame instead
    // of false, and the message starts from the image's own name.
    EXPECT_EQ(cache().imageFrame("fifo.png"), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fifo.png: not a regular file"), std::string::npos) << err;
    EXPECT_FALSE(png.released()) << "the load waited on the FIFO";
}
