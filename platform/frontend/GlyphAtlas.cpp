#include "platform/frontend/GlyphAtlas.h"

#include <imgui.h>

#include <fstream>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

static_assert(std::is_same_v<ImWchar, unsigned short>, "the atlas's ranges are 16-bit code points");

constexpr char32_t PlaneEnd = 0x10000;  // the GUI keeps code points in 16 bits: the rest draw as the box
constexpr char32_t Replacement = 0xFFFD;

// Always there: Latin with its accents and the Latin Extended-A letters, the dashes, quotes and ellipsis, and
// the geometric shapes the UI draws (the box among them).
constexpr std::pair<char32_t, char32_t> BaseRanges[] = {
    {0x0020, 0x00FF}, {0x0100, 0x017F}, {0x2010, 0x2027}, {0x25A0, 0x25FF}};

std::vector<unsigned char> ReadFontFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The next code point of `text` from `at`, advancing past it; Replacement for a byte that starts no valid
// sequence (an overlong form, a surrogate, a cut-off sequence).
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return Replacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return Replacement;
        value = (value << 6) | (byte(at++) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Replacement;
    return value;
}

}  // namespace

GlyphAtlas::FontFiles GlyphAtlas::DebianFonts() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0};
}

GlyphAtlas::GlyphAtlas(ImFontAtlas& atlas, FontFiles files)
    : atlas_(atlas), used_(PlaneEnd / 32), regularOnly_(PlaneEnd / 32) {
    for (const auto& [first, last] : BaseRanges) {
        for (char32_t c = first; c <= last; ++c) used_[c / 32] |= 1u << (c % 32);
    }
    SetRanges();
    std::vector<unsigned char> regular = ReadFontFile(files.regular);
    if (regular.empty()) {
        Log::Error("The font " + files.regular + " is missing: text uses the built-in font.");
        fonts_.regular = fonts_.bold = fonts_.title = atlas_.AddFontDefault();
        atlas_.Build();
        return;
    }
    files_.reserve(3);  // the pointers below stay valid
    std::vector<unsigned char>& regularFile = files_.emplace_back(std::move(regular));
    std::vector<unsigned char>* boldFile = &regularFile;  // a missing bold face: the regular one
    if (std::vector<unsigned char> bold = ReadFontFile(files.bold); !bold.empty()) {
        boldFile = &files_.emplace_back(std::move(bold));
    }
    std::vector<unsigned char>* fallbackFile = nullptr;
    if (std::vector<unsigned char> fallback = ReadFontFile(files.fallback); !fallback.empty()) {
        fallbackFile = &files_.emplace_back(std::move(fallback));
    }

    auto add = [&](std::vector<unsigned char>& file, float size) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // one copy of each file serves every size
        config.OversampleH = 2;
        ImFont* font =
            atlas_.AddFontFromMemoryTTF(file.data(), static_cast<int>(file.size()), size, &config, ranges_.data());
        if (fallbackFile != nullptr) {
            ImFontConfig merged;
            merged.FontDataOwnedByAtlas = false;
            merged.MergeMode = true;  // only the code points the first font lacks come from here
            merged.FontNo = files.fallbackIndex;
            merged.OversampleH = 1;  // ideographs are many and need no sub-pixel positions
            atlas_.AddFontFromMemoryTTF(fallbackFile->data(), static_cast<int>(fallbackFile->size()), size, &merged,
                                        ranges_.data());
        }
        return font;
    };
    fonts_.regular = add(regularFile, 17);
    fonts_.bold = add(*boldFile, 21);
    fonts_.title = add(*boldFile, 30);
    Build();
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Add(std::string_view text, GlyphUse use) {
    bool added = false;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (c >= PlaneEnd || c == Replacement) continue;  // drawn as the box
        const std::uint32_t bit = 1u << (c % 32);
        if ((used_[c / 32] & bit) != 0 || (use == GlyphUse::RegularOnly && (regularOnly_[c / 32] & bit) != 0)) continue;
        (use == GlyphUse::AnyFont ? used_ : regularOnly_)[c / 32] |= bit;
        added = true;
    }
    pending_ = pending_ || added;
    return added;
}

// The ranges of the code points set in `a` or `b`, zero-terminated.
std::vector<unsigned short> GlyphAtlas::Ranges(const std::vector<std::uint32_t>& a,
                                               const std::vector<std::uint32_t>& b) {
    const auto set = [&](char32_t c) { return ((a[c / 32] | b[c / 32]) & (1u << (c % 32))) != 0; };
    std::vector<unsigned short> ranges;
    for (char32_t c = 1; c < PlaneEnd; ++c) {
        if (!set(c)) continue;
        char32_t last = c;
        while (last + 1 < PlaneEnd && set(last + 1)) ++last;
        ranges.push_back(static_cast<ImWchar>(c));
        ranges.push_back(static_cast<ImWchar>(last));
        c = last;
    }
    ranges.push_back(0);
    return ranges;
}

void GlyphAtlas::SetRanges() {
    ranges_ = Ranges(used_, used_);
    regularRanges_ = Ranges(used_, regularOnly_);
}

void GlyphAtlas::Build() {
    pending_ = false;
    if (files_.empty()) return;  // the built-in font has its own fixed set
    SetRanges();
    for (ImFontConfig& config : atlas_.ConfigData)
        config.GlyphRanges = config.DstFont == fonts_.regular ? regularRanges_.data() : ranges_.data();
    for (ImFont* font : {fonts_.regular, fonts_.bold, fonts_.title}) font->FallbackChar = MissingGlyph;
    atlas_.Build();
}

bool GlyphAtlas::Draws(char32_t codePoint) const {
    if (codePoint >= PlaneEnd || fonts_.regular == nullptr) return false;
    const ImFontGlyph* glyph = fonts_.regular->FindGlyphNoFallback(static_cast<ImWchar>(codePoint));
    return glyph != nullptr && (codePoint == MissingGlyph || glyph != fonts_.regular->FallbackGlyph);
}

int GlyphAtlas::TextureWidth() const noexcept { return atlas_.TexWidth; }
int GlyphAtlas::TextureHeight() const noexcept { return atlas_.TexHeight; }

}  // namespace Platform
