/*
 * Turns an atlas's property list and its texture into named sprite frames, and stand-alone images
 * into frames of their own. An atlas passes through stages: the list is read and parsed, readAtlas
 * checks it into a temporary AtlasFile, the image is loaded, and the frames are compared with the
 * image's real size. The cache's maps change only after the last check, so a failure at any stage
 * leaves them as they were. Lookups then hand out pointers into those maps.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/assets/PlistReader.h"
#include "engine/core/Renderer.h"
#include "engine/storage/RegularFile.h"

namespace engine {

namespace {

// An atlas's property list is a few dozen KB; anything near this is no atlas.
constexpr size_t kMaxAtlasBytes = size_t{16} << 20;

// Reads the numbers of an atlas geometry string, "{1,2}" or "{{1,2},{3,4}}", checking that
// its braces have exactly that shape.
bool parseGeometry(const std::string& text, int count, std::vector<float>& out) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s += c;
    // Each '#' stands for one number and every other character must match exactly. A count of 2
    // picks the pair and any other the rectangle, so after true a caller may index `out` up to 1
    // or 3.
    std::string shape = count == 2 ? "{#,#}" : "{{#,#},{#,#}}";
    size_t i = 0;
    out.clear();
    for (char want : shape) {
        if (want != '#') {
            if (i >= s.size() || s[i] != want) return false;
            ++i;
            continue;
        }
        // A number runs to the next delimiter, and `i` is left on that delimiter for the shape to
        // check. In "{12,5}" the first number is s[1..2], and the ',' at 3 must then match the ','
        // of the shape.
        size_t end = s.find_first_of(",}", i);
        if (end == std::string::npos || end == i) return false;
        std::string number = s.substr(i, end - i);
        char* stop = nullptr;
        float v = std::strtof(number.c_str(), &stop);
        // strtof stops at the first character it cannot use, so "1x" leaves `stop` short of the
        // end. It does accept "inf" and "nan", and gives infinity for "1e99"; isfinite refuses
        // those, so later comparisons need not think of NaN.
        if (*stop != '\0' || !std::isfinite(v)) return false;
        out.push_back(v);
        i = end;
    }
    return i == s.size();
}

// Pixels per point: an atlas drawn for screens from a sixteenth to sixteen times the design.
constexpr int kScaleRange = 16;

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The texture is named relative to the atlas and must stay in its folder (or below): no
// absolute path, no "..", and no link on the way that leads out of it.
bool insideFolder(const std::string& folder, const std::string& name, std::string& path) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    if (relative.is_absolute() || name.find('\0') != std::string::npos) return false;
    // Whole components are compared, so a name such as "a..b.png" passes.
    for (const fs::path& part : relative)
        if (part == "..") return false;
    std::error_code ec;
    // weakly_canonical follows the links in the part of the path that exists and keeps the rest as
    // written. A texture that is missing therefore passes here and fails when it is loaded.
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path resolved = fs::weakly_canonical(base / relative, ec);
    if (ec) return false;
    // Compares component by component, not as text: the base /a/ui is no prefix of /a/ui2/x.png,
    // because "ui" and "ui2" differ. The resolved path is inside only when the whole base was
    // matched.
    const auto [end, _] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (end != base.end()) return false;
    path = folder + "/" + name;
    return true;
}

// Everything an atlas names, checked before anything goes into the cache.
struct AtlasFile {
    std::string texturePath;
    // Pixels per point; stays 1 when the metadata gives no scale.
    float scale = 1;
    bool hasSize = false;
    float width = 0, height = 0;
    std::vector<std::pair<std::string, Rect>> frames;
};

// Stops at the first fault. The `return error = ..., false` form sets the message and yields false
// through the comma operator. On false, `atlas` may be partly filled and must be thrown away.
bool readAtlas(const PlistValue& root, const std::string& path, AtlasFile& atlas,
               std::string& error) {
    using T = PlistValue::Type;
    if (root.type != T::Dict) return error = "its root is not a dictionary", false;
    const PlistValue* meta = root.find("metadata");
    if (!meta || meta->type != T::Dict) return error = "it has no \"metadata\" dictionary", false;
    if (const PlistValue* format = meta->find("format")) {
        if (format->type != T::Integer || format->integer != 2)
            return error = "its metadata format is not 2", false;
    }
    if (const PlistValue* scale = meta->find("scale")) {
        // A value of another type becomes -1, which the range test below refuses. That test is
        // written as a negated "inside", so a NaN fails it too.
        double v = scale->type == T::Real      ? scale->real
                   : scale->type == T::Integer ? static_cast<double>(scale->integer)
                                               : -1;
        // Checked before it is narrowed to the float that is kept (1e-300 would be 0 there,
        // 1e300 infinite); inside the range the narrowing cannot leave it.
        if (!(v >= 1.0 / kScaleRange && v <= kScaleRange))
            return error = "its metadata scale is not a number from 1/" +
                           std::to_string(kScaleRange) + " to " + std::to_string(kScaleRange),
                   false;
        atlas.scale = static_cast<float>(v);
    }
    // Optional. It is only noted here, since the image it must agree with is not loaded until
    // later.
    if (const PlistValue* size = meta->find("size")) {
        std::vector<float> n;
        if (size->type != T::String || !parseGeometry(size->text, 2, n))
            return error = "its metadata size is not \"{w,h}\"", false;
        atlas.hasSize = true;
        atlas.width = n[0];
        atlas.height = n[1];
    }
    const PlistValue* texture = meta->find("textureFileName");
    if (!texture || texture->type != T::String || texture->text.empty())
        return error = "its metadata has no textureFileName", false;
    if (!insideFolder(folderOf(path), texture->text, atlas.texturePath))
        return error = "its textureFileName \"" + texture->text +
                       "\" is not a file in the atlas's folder",
               false;

    const PlistValue* frames = root.find("frames");
    if (!frames || frames->type != T::Dict) return error = "it has no \"frames\" dictionary", false;
    for (const auto& [name, f] : frames->entries) {
        // The init-capture gives the lambda its own reference to `name`, because C++17 does not
        // let a lambda capture a structured binding directly.
        auto bad = [&, &name = name](const std::string& what) {
            error = "frame \"" + name + "\" " + what;
            return false;
        };
        if (f.type != T::Dict) return bad("is not a dictionary");
        const PlistValue* rect = f.find("frame");
        std::vector<float> r;
        if (!rect || rect->type != T::String || !parseGeometry(rect->text, 4, r))
            return bad("has no \"frame\" of the form {{x,y},{w,h}}");
        // The numbers are x, y, width, height. Only the lower bounds can be tested here; the upper
        // ones need the image and are checked by the caller.
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0)
            return bad("has a negative position or an empty size");
        if (const PlistValue* rotated = f.find("rotated")) {
            if (rotated->type != T::Boolean) return bad("has a \"rotated\" that is not a boolean");
            if (rotated->boolean) return bad("is rotated, which this engine does not draw");
        }
        // Trimmed frames would need an offset the sprites do not keep; only whole frames.
        std::vector<float> n;
        if (const PlistValue* offset = f.find("offset")) {
            if (offset->type != T::String || !parseGeometry(offset->text, 2, n))
                return bad("has an \"offset\" not of the form {x,y}");
            if (n[0] != 0 || n[1] != 0) return bad("is trimmed (non-zero offset)");
        }
        // An untrimmed frame has the size of its source picture: a frame {{2,2},{30,40}} with the
        // sourceSize {32,40} is refused, as 32 differs from 30.
        if (const PlistValue* source = f.find("sourceSize")) {
            if (source->type != T::String || !parseGeometry(source->text, 2, n))
                return bad("has a \"sourceSize\" not of the form {w,h}");
            if (n[0] != r[2] || n[1] != r[3]) return bad("is trimmed (sourceSize differs)");
        }
        if (const PlistValue* colorRect = f.find("sourceColorRect")) {
            if (colorRect->type != T::String || !parseGeometry(colorRect->text, 4, n))
                return bad("has a \"sourceColorRect\" not of the form {{x,y},{w,h}}");
            if (n[0] != 0 || n[1] != 0 || n[2] != r[2] || n[3] != r[3])
                return bad("is trimmed (sourceColorRect differs)");
        }
        atlas.frames.emplace_back(name, Rect(r[0], r[1], r[2], r[3]));
    }
    return true;
}

}  // namespace

// The renderer is kept by reference and must outlive every load made through this cache.
SpriteFrameCache::SpriteFrameCache(Renderer& renderer, std::string assetDir)
    : renderer_(renderer), assetDir_(std::move(assetDir)) {}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The joined string is also the key in loaded_. It is not normalised, so "a.plist" and
    // "./a.plist" count as two atlases.
    std::string path = !plist.empty() && plist[0] == '/' ? plist : assetDir_ + "/" + plist;
    if (loaded_.count(path)) return true;

    std::string content, error;
    // Only a regular file: a FIFO in its place would hang the start.
    const RegularFile::Status status = RegularFile::read(path, kMaxAtlasBytes, content, error);
    if (status != RegularFile::Status::Ok) {
        std::fprintf(stderr, "engine: cannot open atlas %s: %s\n", path.c_str(),
                     RegularFile::describe(status, kMaxAtlasBytes, error).c_str());
        return false;
    }
    auto root = PlistReader::parse(content, &error);
    if (!root) {
        std::fprintf(stderr, "engine: atlas %s is not a property list: %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    AtlasFile atlas;
    if (!readAtlas(*root, path, atlas, error)) {
        std::fprintf(stderr, "engine: atlas %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    auto image = Image::load(atlas.texturePath, &error);
    if (!image) {
        std::fprintf(stderr, "engine: atlas %s: cannot load its texture %s: %s\n", path.c_str(),
                     atlas.texturePath.c_str(), error.c_str());
        return false;
    }
    auto w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    if (atlas.hasSize && (atlas.width != w || atlas.height != h)) {
        std::fprintf(stderr, "engine: atlas %s: its size says %gx%g but %s is %gx%g\n",
                     path.c_str(), atlas.width, atlas.height, atlas.texturePath.c_str(), w, h);
        return false;
    }
    // All frames are checked before the first is stored. Touching the edge is allowed: x 96 with
    // width 32 fits a texture 128 wide.
    for (const auto& [name, r] : atlas.frames) {
        if (r.maxX() > w || r.maxY() > h) {
            std::fprintf(stderr, "engine: atlas %s: frame \"%s\" lies outside its %gx%g texture\n",
                         path.c_str(), name.c_str(), w, h);
            return false;
        }
    }

    // The decoded image is needed no more: its bytes may become the texture's.
    auto texture = renderer_.adoptTexture(std::move(*image));
    // The rectangle stays in pixels while the size is in points: 64 pixels at scale 2 make 32
    // points. A name already in the map is overwritten, so the atlas loaded last wins, and
    // pointers handed out earlier for that name then see the new frame.
    for (const auto& [name, r] : atlas.frames)
        frames_[name] =
            SpriteFrame{texture, r, Size(r.size.width / atlas.scale, r.size.height / atlas.scale)};
    // Set only on success, so an atlas that failed is tried again at the next call.
    loaded_[path] = true;
    return true;
}

// The pointer stays valid as long as the cache: an unordered_map does not move its elements when
// it grows, and nothing here erases one.
const SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

// Kept apart from the atlas frames, so a file and a frame may share a name. A failure is not
// remembered: each further call tries the file again and prints the message again.
const SpriteFrame* SpriteFrameCache::imageFrame(const std::string& file) {
    auto it = images_.find(file);
    if (it != images_.end()) return &it->second;
    std::string error;
    auto img = Image::load(assetDir_ + "/" + file, &error);
    if (!img) {
        std::fprintf(stderr, "engine: cannot load image %s: %s\n", file.c_str(), error.c_str());
        return nullptr;
    }
    // Taken before the image is moved into the renderer. With no scale to apply, one pixel is one
    // point.
    const auto w = static_cast<float>(img->width), h = static_cast<float>(img->height);
    SpriteFrame f{renderer_.adoptTexture(std::move(*img)), Rect(0, 0, w, h), Size(w, h)};
    return &images_.emplace(file, std::move(f)).first->second;
}

}  // namespace engine
