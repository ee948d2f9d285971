#include "engine/scene/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"

namespace qe {
namespace {

constexpr const char* kSystemFallbacks[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/arphic/ukai.ttc",
};

bool ensureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        QE_LOGE("Label: TTF_Init failed: %s", TTF_GetError());
        return false;
    }();
    return ok;
}

TTF_Font* openFont(const std::string& path, int px) {
    // Open fonts live for the process (labels come and go at the same few sizes).
    static auto* cache = new std::map<std::pair<std::string, int>, TTF_Font*>();
    auto key = std::make_pair(path, px);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) QE_LOGE("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
    (*cache)[key] = f;
    return f;
}

// The font file to use for `name`, falling back to the default sans font.
std::string resolveFont(const std::string& name) {
    static std::set<std::string> warned;
    FileUtils& fu = FileUtils::getInstance();
    std::string full = name.empty() ? std::string() : fu.fullPathForFilename(name);
    if (!full.empty()) return full;
    full = fu.fullPathForFilename(Label::kDefaultFont);
    if (full.empty()) {
        for (const char* p : kSystemFallbacks)
            if (FileUtils::exists(p)) {
                full = p;
                break;
            }
    }
    if (!name.empty() && warned.insert(name).second)
        QE_LOGW("Label: missing font %s, using %s", name.c_str(), full.empty() ? "nothing" : full.c_str());
    if (!full.empty()) return full;
    if (warned.insert("<none>").second) QE_LOGE("Label: no font available at all");
    return {};
}

int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy wrap: break at the last space that fits, else between code points (CJK text).
void wrapLine(TTF_Font* f, const std::string& line, int maxPx, std::vector<std::string>& out) {
    if (maxPx <= 0 || textWidth(f, line) <= maxPx) {
        out.push_back(line);
        return;
    }
    std::u32string cps = utf8::decodeLenient(line);
    size_t start = 0;
    while (start < cps.size()) {
        size_t end = start + 1;
        size_t lastSpace = std::u32string::npos;
        while (end <= cps.size()) {
            std::string piece = utf8::encode(cps.substr(start, end - start));
            if (textWidth(f, piece) > maxPx && end - start > 1) break;
            if (end < cps.size() && cps[end] == U' ') lastSpace = end;
            ++end;
        }
        size_t cut = end - 1;  // last end that fitted
        if (cut >= cps.size()) {
            out.push_back(utf8::encode(cps.substr(start)));
            break;
        }
        if (lastSpace != std::u32string::npos && lastSpace > start) cut = lastSpace;
        out.push_back(utf8::encode(cps.substr(start, cut - start)));
        start = cut;
        while (start < cps.size() && cps[start] == U' ') ++start;
    }
}

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* l = new Label();
    if (l->initWithFont(text, fontFile, fontSize, dimensions, h, v)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // A font file that exists is honoured; family names ("Arial", "") mean the default font.
    const bool isFile = font.find('.') != std::string::npos && FileUtils::getInstance().isFileExist(font);
    return createWithTTF(text, isFile ? font : kDefaultFont, fontSize, dimensions, h, v);
}

bool Label::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    fontFile_ = kDefaultFont;
    return true;
}

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                         TextHAlignment h, TextVAlignment v) {
    init();
    text_ = text;
    fontFile_ = fontFile.empty() ? kDefaultFont : fontFile;
    fontSize_ = fontSize > 0 ? fontSize : 24.f;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    markDirty();
    return true;
}

Label::~Label() = default;

float Label::defaultPixelScale() {
    View* v = Director::getInstance()->getView();
    float s = std::min(v->getScaleX(), v->getScaleY());
    return s > 0 ? s : 1.f;
}

void Label::markDirty() {
    dirty_ = true;
    // Lay out now so the content size is right for code that positions by it.
    render(defaultPixelScale());
}

void Label::updateContent() { render(renderedScale_ > 0 ? renderedScale_ : defaultPixelScale()); }

void Label::setString(const std::string& text) {
    if (text == text_ && !dirty_) return;
    text_ = text;
    markDirty();
}

size_t Label::getStringLength() const { return utf8::length(text_); }

void Label::setFontFile(const std::string& f) {
    fontFile_ = f.empty() ? kDefaultFont : f;
    resolvedFont_.clear();
    markDirty();
}

void Label::setFontSize(float size) {
    if (size <= 0) return;
    fontSize_ = size;
    markDirty();
}

void Label::setDimensions(float w, float h) {
    dimensions_ = Size(std::max(0.f, w), std::max(0.f, h));
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    hAlign_ = h;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    vAlign_ = v;
    markDirty();
}

void Label::setLineSpacing(float s) {
    lineSpacing_ = s;
    markDirty();
}

void Label::setTextColor(const Color4B& c) {
    textColor_ = c;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    outline_ = std::max(0, size);
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    markDirty();
}

void Label::enableBold() {
    bold_ = true;
    markDirty();
}

void Label::disableEffect() {
    outline_ = 0;
    shadow_ = false;
    bold_ = false;
    markDirty();
}

bool Label::render(float scale) {
    renderedScale_ = scale;
    dirty_ = false;
    if (!ensureTtf()) return false;
    if (resolvedFont_.empty()) resolvedFont_ = resolveFont(fontFile_);
    if (resolvedFont_.empty()) return false;
    const int px = std::max(1, int(std::lround(fontSize_ * scale)));
    TTF_Font* font = openFont(resolvedFont_, px);
    if (!font) {
        std::string fallback = resolveFont("");
        if (fallback != resolvedFont_) font = openFont(fallback, px);
        if (!font) return false;
    }
    TTF_SetFontStyle(font, bold_ ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);

    std::string text = utf8::validate(text_) ? text_ : utf8::encode(utf8::decodeLenient(text_));
    std::vector<std::string> lines;
    const int maxPx = dimensions_.width > 0 ? int(dimensions_.width * scale) : 0;
    size_t pos = 0;
    while (true) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        wrapLine(font, line, maxPx, lines);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }

    const int skip = TTF_FontLineSkip(font) + int(std::lround(lineSpacing_ * scale));
    const int pad = outline_ > 0 ? int(std::ceil(outline_ * scale)) : 0;
    const int shadowX = shadow_ ? int(std::lround(std::fabs(shadowOffset_.width) * scale)) : 0;
    const int shadowY = shadow_ ? int(std::lround(std::fabs(shadowOffset_.height) * scale)) : 0;
    std::vector<SDL_Surface*> rendered;
    int maxW = 0;
    const SDL_Color fg{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    for (const auto& line : lines) {
        SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), fg);
        rendered.push_back(s);
        if (s) maxW = std::max(maxW, s->w);
    }
    int textW = maxW + 2 * pad + shadowX;
    int textH = std::max(1, int(lines.size())) * skip + 2 * pad + shadowY;
    int boxW = dimensions_.width > 0 ? int(std::lround(dimensions_.width * scale)) : textW;
    int boxH = dimensions_.height > 0 ? int(std::lround(dimensions_.height * scale)) : textH;
    boxW = std::max(1, boxW);
    boxH = std::max(1, boxH);

    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        for (auto* s : rendered)
            if (s) SDL_FreeSurface(s);
        return false;
    }
    SDL_FillRect(out, nullptr, 0);
    int y0 = 0;
    if (vAlign_ == TextVAlignment::CENTER) y0 = (boxH - textH) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM) y0 = boxH - textH;

    auto xFor = [&](int w) {
        int inner = boxW - 2 * pad - shadowX;
        if (hAlign_ == TextHAlignment::CENTER) return pad + (inner - w) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) return pad + inner - w;
        return pad;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        int x = xFor(s->w);
        int y = y0 + pad + int(i) * skip;
        if (shadow_) {
            SDL_Color sc{shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a};
            if (SDL_Surface* sh = TTF_RenderUTF8_Blended(font, lines[i].c_str(), sc)) {
                SDL_SetSurfaceBlendMode(sh, SDL_BLENDMODE_BLEND);
                SDL_Rect d{x + (shadowOffset_.width > 0 ? shadowX : 0), y + (shadowOffset_.height < 0 ? shadowY : 0), 0,
                           0};
                SDL_BlitSurface(sh, nullptr, out, &d);
                SDL_FreeSurface(sh);
            }
            if (shadowOffset_.width < 0) x += shadowX;
            if (shadowOffset_.height > 0) y += shadowY;
        }
        if (outline_ > 0) {
            TTF_SetFontOutline(font, pad);
            SDL_Color oc{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a};
            if (SDL_Surface* o = TTF_RenderUTF8_Blended(font, lines[i].c_str(), oc)) {
                SDL_SetSurfaceBlendMode(o, SDL_BLENDMODE_BLEND);
                SDL_Rect d{x - pad, y - pad, 0, 0};
                SDL_BlitSurface(o, nullptr, out, &d);
                SDL_FreeSurface(o);
            }
            TTF_SetFontOutline(font, 0);
        }
        // Glyphs onto transparent pixels are copied as they are; over shadow/outline they blend.
        SDL_SetSurfaceBlendMode(s, (outline_ > 0 || shadow_) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect d{x, y, 0, 0};
        SDL_BlitSurface(s, nullptr, out, &d);
    }
    for (auto* s : rendered)
        if (s) SDL_FreeSurface(s);
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);

    if (texture_) texture_->updateSurface(out);
    else texture_ = Texture2D::createWithSurface(out, "<label>");
    setContentSize(Size(float(boxW) / scale, float(boxH) / scale));
    return true;
}

void Label::draw(Renderer& renderer, const VisitState& self) {
    // Glyphs are rendered for the pixels they cover: the device scale times the node's own
    // world scale. While that scale is changing (a scale action) the current glyphs are stretched;
    // once it settles they are rendered again.
    const AffineTransform& m = self.toWorld;
    float worldScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    float scale = renderer.getPixelScale() * (worldScale > 0 ? worldScale : 1.f);
    scale = std::clamp(scale, 0.05f, 16.f);
    const bool settled = std::fabs(scale - lastDrawScale_) <= 0.001f * scale;
    lastDrawScale_ = scale;
    const float off = renderedScale_ > 0 ? std::fabs(scale / renderedScale_ - 1.f) : 1.f;
    if (dirty_ || (off > 0.02f && (settled || off > 1.f))) {
        Size keep = getContentSize();
        render(scale);
        // The box keeps its layout size; only the glyph resolution changes.
        setContentSize(keep);
    }
    if (!texture_ || text_.empty()) return;
    const Size& cs = getContentSize();
    renderer.drawQuad(texture_.get(), Rect(0, 0, cs.width, cs.height),
                      Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh())), self.toWorld,
                      Color4B(self.parentColor, self.parentOpacity));
}

}  // namespace qe
