#include "engine/ui/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace qe::ui {

namespace {

using Value = rapidjson::Value;

// Coordinates, sizes and scales beyond these are certainly mistakes; clamping keeps the
// geometry finite so nothing downstream divides by or overflows on them.
constexpr double kMaxCoord = 1e6;
constexpr double kMaxScale = 1e3;

const std::set<std::string>& commonFields() {
    static const std::set<std::string> f = {"type",         "name",     "tag",     "position",       "anchor",  "size",
                                            "scale",        "rotation", "visible", "opacity",        "color",   "z",
                                            "touchEnabled", "enabled",  "bright",  "swallowTouches", "children"};
    return f;
}

const std::set<std::string>& layoutFields() {
    static const std::set<std::string> f = {"backgroundColor", "backgroundImage", "clipping"};
    return f;
}

class Builder {
public:
    explicit Builder(std::string source) : source_(std::move(source)) {}

    Widget* build(const Value& v, int depth, const std::string& path);

private:
    // ---- typed field access; a wrong kind is logged and ignored ----
    void wrongKind(const std::string& path, const char* field, const char* expected) {
        QE_LOGW("layout %s: %s.%s should be %s; ignored", source_.c_str(), path.c_str(), field, expected);
    }
    bool getString(const Value& o, const char* k, std::string& out, const std::string& path) {
        auto it = o.FindMember(k);
        if (it == o.MemberEnd()) return false;
        if (!it->value.IsString()) {
            wrongKind(path, k, "a string");
            return false;
        }
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }
    bool getBool(const Value& o, const char* k, bool& out, const std::string& path) {
        auto it = o.FindMember(k);
        if (it == o.MemberEnd()) return false;
        if (!it->value.IsBool()) {
            wrongKind(path, k, "true or false");
            return false;
        }
        out = it->value.GetBool();
        return true;
    }
    bool getNumber(const Value& o, const char* k, double lo, double hi, double& out, const std::string& path) {
        auto it = o.FindMember(k);
        if (it == o.MemberEnd()) return false;
        if (!it->value.IsNumber()) {
            wrongKind(path, k, "a number");
            return false;
        }
        double d = it->value.GetDouble();
        if (!std::isfinite(d)) {
            wrongKind(path, k, "a finite number");
            return false;
        }
        out = std::clamp(d, lo, hi);
        return true;
    }
    bool getInt(const Value& o, const char* k, int lo, int hi, int& out, const std::string& path) {
        double d = 0;
        if (!getNumber(o, k, double(lo), double(hi), d, path)) return false;
        out = int(std::lround(d));
        return true;
    }
    bool getPair(const Value& o, const char* k, double lo, double hi, double& a, double& b, const std::string& path) {
        auto it = o.FindMember(k);
        if (it == o.MemberEnd()) return false;
        const Value& v = it->value;
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
            wrongKind(path, k, "[number, number]");
            return false;
        }
        double x = v[0].GetDouble(), y = v[1].GetDouble();
        if (!std::isfinite(x) || !std::isfinite(y)) {
            wrongKind(path, k, "finite numbers");
            return false;
        }
        a = std::clamp(x, lo, hi);
        b = std::clamp(y, lo, hi);
        return true;
    }
    bool getVec2(const Value& o, const char* k, Vec2& out, const std::string& path) {
        double a, b;
        if (!getPair(o, k, -kMaxCoord, kMaxCoord, a, b, path)) return false;
        out = Vec2(float(a), float(b));
        return true;
    }
    bool getSize(const Value& o, const char* k, Size& out, const std::string& path) {
        double a, b;
        if (!getPair(o, k, 0, kMaxCoord, a, b, path)) return false;
        out = Size(float(a), float(b));
        return true;
    }
    // [r, g, b] or [r, g, b, a], each 0..255.
    bool getColor(const Value& o, const char* k, Color4B& out, const std::string& path) {
        auto it = o.FindMember(k);
        if (it == o.MemberEnd()) return false;
        const Value& v = it->value;
        bool ok = v.IsArray() && (v.Size() == 3 || v.Size() == 4);
        for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) ok = v[i].IsNumber();
        if (!ok) {
            wrongKind(path, k, "[r, g, b] or [r, g, b, a]");
            return false;
        }
        auto ch = [&](rapidjson::SizeType i) {
            double d = v[i].GetDouble();
            if (!std::isfinite(d)) d = 0;
            return uint8_t(std::lround(std::clamp(d, 0.0, 255.0)));
        };
        out = Color4B(ch(0), ch(1), ch(2), v.Size() == 4 ? ch(3) : uint8_t(255));
        return true;
    }
    // One of a fixed set of words; returns its index or -1.
    int getEnum(const Value& o, const char* k, std::initializer_list<const char*> words, const std::string& path) {
        std::string s;
        if (!getString(o, k, s, path)) return -1;
        int i = 0;
        for (const char* w : words) {
            if (s == w) return i;
            ++i;
        }
        std::string expected = "one of";
        for (const char* w : words) expected += std::string(" \"") + w + "\"";
        wrongKind(path, k, expected.c_str());
        return -1;
    }

    Widget* makeWidget(const std::string& type);
    void applyTypeFields(Widget* w, const std::string& type, const Value& v, const std::string& path);
    void applyLayoutFields(Layout* l, const Value& v, const std::string& path);
    void applyScrollFields(ScrollView* s, const Value& v, const std::string& path, bool list);
    const std::set<std::string>& typeFields(const std::string& type);

    std::string source_;
    int count_ = 0;
    bool limitLogged_ = false;
};

Widget* Builder::makeWidget(const std::string& type) {
    if (type == "Widget") return Widget::create();
    if (type == "Layout" || type == "Panel") return Layout::create();
    if (type == "Button") return Button::create();
    if (type == "ImageView") return ImageView::create();
    if (type == "Text") return Text::create();
    if (type == "TextAtlas") return TextAtlas::create();
    if (type == "ScrollView") return ScrollView::create();
    if (type == "ListView") return ListView::create();
    if (type == "PageView") return PageView::create();
    if (type == "Slider") return Slider::create();
    if (type == "CheckBox") return CheckBox::create();
    if (type == "TextField") return TextField::create();
    return nullptr;
}

const std::set<std::string>& Builder::typeFields(const std::string& type) {
    static const std::set<std::string> none;
    static const std::set<std::string> button = {"normal", "pressed",  "disabled",   "title",
                                                 "font",   "fontSize", "titleColor", "pressedZoom"};
    static const std::set<std::string> image = {"image", "flipX", "flipY"};
    static const std::set<std::string> text = {"text",   "font",     "fontSize", "hAlign",
                                               "vAlign", "areaSize", "outline",  "outlineSize"};
    static const std::set<std::string> atlas = {"text", "charMap", "itemWidth", "itemHeight", "startChar"};
    static const std::set<std::string> scroll = [] {
        std::set<std::string> f = layoutFields();
        f.insert({"direction", "innerSize", "bounce", "inertia"});
        return f;
    }();
    static const std::set<std::string> list = [] {
        std::set<std::string> f = layoutFields();
        f.insert({"direction", "bounce", "inertia", "itemsMargin", "gravity"});
        return f;
    }();
    static const std::set<std::string> page = [] {
        std::set<std::string> f = layoutFields();
        f.insert({"direction", "currentPage"});
        return f;
    }();
    static const std::set<std::string> slider = {"bar",         "progressBar",  "ball",
                                                 "ballPressed", "ballDisabled", "percent"};
    static const std::set<std::string> check = {"background",         "backgroundSelected", "cross",
                                                "backgroundDisabled", "crossDisabled",      "selected"};
    static const std::set<std::string> field = {"text",     "placeholder",      "font",      "fontSize",
                                                "color",    "placeholderColor", "maxLength", "maxLengthBytes",
                                                "password", "passwordChar"};
    if (type == "Layout" || type == "Panel") return layoutFields();
    if (type == "Button") return button;
    if (type == "ImageView") return image;
    if (type == "Text") return text;
    if (type == "TextAtlas") return atlas;
    if (type == "ScrollView") return scroll;
    if (type == "ListView") return list;
    if (type == "PageView") return page;
    if (type == "Slider") return slider;
    if (type == "CheckBox") return check;
    if (type == "TextField") return field;
    return none;
}

void Builder::applyLayoutFields(Layout* l, const Value& v, const std::string& path) {
    Color4B c;
    if (getColor(v, "backgroundColor", c, path)) {
        l->setBackGroundColor(Color3B(c.r, c.g, c.b));
        l->setBackGroundColorOpacity(c.a);
    }
    std::string img;
    if (getString(v, "backgroundImage", img, path)) l->setBackGroundImage(img);
    bool clip = false;
    if (getBool(v, "clipping", clip, path)) l->setClippingEnabled(clip);
}

void Builder::applyScrollFields(ScrollView* s, const Value& v, const std::string& path, bool list) {
    int d = list ? getEnum(v, "direction", {"vertical", "horizontal"}, path)
                 : getEnum(v, "direction", {"vertical", "horizontal", "both"}, path);
    if (d == 0) s->setDirection(ScrollView::Direction::VERTICAL);
    if (d == 1) s->setDirection(ScrollView::Direction::HORIZONTAL);
    if (d == 2) s->setDirection(ScrollView::Direction::BOTH);
    bool b = false;
    if (getBool(v, "bounce", b, path)) s->setBounceEnabled(b);
    if (getBool(v, "inertia", b, path)) s->setInertiaScrollEnabled(b);
}

void Builder::applyTypeFields(Widget* w, const std::string& type, const Value& v, const std::string& path) {
    std::string s;
    double d = 0;
    bool b = false;
    Color4B c;
    if (auto* l = dynamic_cast<Layout*>(w)) applyLayoutFields(l, v, path);

    if (type == "Button") {
        auto* btn = static_cast<Button*>(w);
        std::string n, p, dis;
        getString(v, "normal", n, path);
        getString(v, "pressed", p, path);
        getString(v, "disabled", dis, path);
        btn->loadTextures(n, p, dis);
        if (getString(v, "font", s, path)) btn->setTitleFontName(s);
        if (getNumber(v, "fontSize", 1, 512, d, path)) btn->setTitleFontSize(float(d));
        if (getColor(v, "titleColor", c, path)) btn->setTitleColor(Color3B(c.r, c.g, c.b));
        if (getNumber(v, "pressedZoom", 0.1, 10, d, path)) btn->setZoomScale(float(d));
        if (getString(v, "title", s, path)) btn->setTitleText(s);
    } else if (type == "ImageView") {
        auto* img = static_cast<ImageView*>(w);
        if (getString(v, "image", s, path)) img->loadTexture(s);
        if (getBool(v, "flipX", b, path)) img->setFlippedX(b);
        if (getBool(v, "flipY", b, path)) img->setFlippedY(b);
    } else if (type == "Text") {
        auto* t = static_cast<Text*>(w);
        if (getString(v, "font", s, path)) t->setFontName(s);
        if (getNumber(v, "fontSize", 1, 512, d, path)) t->setFontSize(float(d));
        int h = getEnum(v, "hAlign", {"left", "center", "right"}, path);
        if (h >= 0) t->setTextHorizontalAlignment(TextHAlignment(h));
        int va = getEnum(v, "vAlign", {"top", "center", "bottom"}, path);
        if (va >= 0) t->setTextVerticalAlignment(TextVAlignment(va));
        Size area;
        if (getSize(v, "areaSize", area, path)) t->setTextAreaSize(area);
        Color4B outline;
        int outlineSize = 2;
        getInt(v, "outlineSize", 1, 16, outlineSize, path);
        if (getColor(v, "outline", outline, path)) t->enableOutline(outline, outlineSize);
        if (getString(v, "text", s, path)) t->setString(s);
    } else if (type == "TextAtlas") {
        std::string text, map, start = "0";
        int iw = 0, ih = 0;
        getString(v, "text", text, path);
        getString(v, "charMap", map, path);
        getInt(v, "itemWidth", 1, 4096, iw, path);
        getInt(v, "itemHeight", 1, 4096, ih, path);
        getString(v, "startChar", start, path);
        if (!map.empty()) static_cast<TextAtlas*>(w)->setProperty(text, map, iw, ih, start);
    } else if (type == "ScrollView") {
        auto* sv = static_cast<ScrollView*>(w);
        applyScrollFields(sv, v, path, false);
    } else if (type == "ListView") {
        auto* lv = static_cast<ListView*>(w);
        applyScrollFields(lv, v, path, true);
        if (getNumber(v, "itemsMargin", 0, kMaxCoord, d, path)) lv->setItemsMargin(float(d));
        bool horizontal = lv->getDirection() == ScrollView::Direction::HORIZONTAL;
        int g = horizontal ? getEnum(v, "gravity", {"top", "center", "bottom"}, path)
                           : getEnum(v, "gravity", {"left", "center", "right"}, path);
        if (g >= 0) {
            static const ListView::Gravity vg[] = {ListView::Gravity::LEFT, ListView::Gravity::CENTER_HORIZONTAL,
                                                   ListView::Gravity::RIGHT};
            static const ListView::Gravity hg[] = {ListView::Gravity::TOP, ListView::Gravity::CENTER_VERTICAL,
                                                   ListView::Gravity::BOTTOM};
            lv->setGravity(horizontal ? hg[g] : vg[g]);
        }
    } else if (type == "PageView") {
        auto* pv = static_cast<PageView*>(w);
        int dir = getEnum(v, "direction", {"horizontal", "vertical"}, path);
        if (dir == 1) pv->setDirection(ScrollView::Direction::VERTICAL);
    } else if (type == "Slider") {
        auto* sl = static_cast<Slider*>(w);
        if (getString(v, "bar", s, path)) sl->loadBarTexture(s);
        if (getString(v, "progressBar", s, path)) sl->loadProgressBarTexture(s);
        if (getString(v, "ball", s, path)) sl->loadSlidBallTextureNormal(s);
        if (getString(v, "ballPressed", s, path)) sl->loadSlidBallTexturePressed(s);
        if (getString(v, "ballDisabled", s, path)) sl->loadSlidBallTextureDisabled(s);
        int pc = 0;
        if (getInt(v, "percent", 0, 100, pc, path)) sl->setPercent(pc);
    } else if (type == "CheckBox") {
        auto* cb = static_cast<CheckBox*>(w);
        std::string bg, bgs, cr, bgd, crd;
        getString(v, "background", bg, path);
        getString(v, "backgroundSelected", bgs, path);
        getString(v, "cross", cr, path);
        getString(v, "backgroundDisabled", bgd, path);
        getString(v, "crossDisabled", crd, path);
        cb->loadTextures(bg, bgs, cr, bgd, crd);
        if (getBool(v, "selected", b, path)) cb->setSelected(b);
    } else if (type == "TextField") {
        auto* tf = static_cast<TextField*>(w);
        if (getString(v, "font", s, path)) tf->setFontName(s);
        if (getNumber(v, "fontSize", 1, 512, d, path)) tf->setFontSize(float(d));
        if (getColor(v, "color", c, path)) tf->setTextColor(c);
        if (getColor(v, "placeholderColor", c, path)) tf->setPlaceHolderColor(c);
        if (getBool(v, "maxLengthBytes", b, path)) tf->setMaxLengthInBytes(b);
        int ml = 0;
        if (getInt(v, "maxLength", 0, 1 << 20, ml, path)) tf->setMaxLength(ml);
        if (getBool(v, "password", b, path)) tf->setPasswordEnabled(b);
        if (getString(v, "passwordChar", s, path)) tf->setPasswordStyleText(s);
        if (getString(v, "placeholder", s, path)) tf->setPlaceHolder(s);
        if (getString(v, "text", s, path)) tf->setString(s);
    }
}

Widget* Builder::build(const Value& v, int depth, const std::string& parentPath) {
    if (!v.IsObject()) {
        QE_LOGW("layout %s: %s holds a %s, not a widget object; skipped", source_.c_str(), parentPath.c_str(),
                v.IsArray() ? "list" : "plain value");
        return nullptr;
    }
    if (depth > LayoutReader::kMaxDepth) {
        QE_LOGW("layout %s: widgets nested deeper than %d levels at %s; cut off", source_.c_str(),
                LayoutReader::kMaxDepth, parentPath.c_str());
        return nullptr;
    }
    if (count_ >= LayoutReader::kMaxWidgets) {
        if (!limitLogged_) {
            QE_LOGW("layout %s: more than %d widgets; the rest are skipped", source_.c_str(),
                    LayoutReader::kMaxWidgets);
            limitLogged_ = true;
        }
        return nullptr;
    }
    std::string type;
    auto typeIt = v.FindMember("type");
    if (typeIt == v.MemberEnd() || !typeIt->value.IsString()) {
        QE_LOGW("layout %s: a widget in %s has no \"type\"; skipped", source_.c_str(), parentPath.c_str());
        return nullptr;
    }
    type.assign(typeIt->value.GetString(), typeIt->value.GetStringLength());
    std::string name;
    getString(v, "name", name, parentPath);
    std::string path = parentPath + "/" + (name.empty() ? type : name);

    Widget* w = makeWidget(type);
    if (!w) {
        QE_LOGW("layout %s: unknown widget type \"%s\" at %s; skipped with its children", source_.c_str(), type.c_str(),
                path.c_str());
        return nullptr;
    }
    ++count_;

    const auto& common = commonFields();
    const auto& own = typeFields(type);
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        if (!common.count(key) && !own.count(key)) {
            QE_LOGW("layout %s: unknown field \"%s\" in %s; skipped", source_.c_str(), key.c_str(), path.c_str());
        }
    }

    applyTypeFields(w, type, v, path);

    // ---- fields every widget has ----
    w->setName(name);
    int i = 0;
    if (getInt(v, "tag", INT32_MIN, INT32_MAX, i, path)) w->setTag(i);
    Vec2 p;
    if (getVec2(v, "position", p, path)) w->setPosition(p);
    if (getVec2(v, "anchor", p, path))
        w->setAnchorPoint(Vec2(std::clamp(p.x, -100.f, 100.f), std::clamp(p.y, -100.f, 100.f)));
    Size size;
    if (getSize(v, "size", size, path)) {
        // A given size wins over the picture's or the text's own.
        if (auto* img = dynamic_cast<ImageView*>(w)) img->ignoreContentAdaptWithSize(false);
        if (auto* btn = dynamic_cast<Button*>(w)) btn->ignoreContentAdaptWithSize(false);
        if (auto* t = dynamic_cast<Text*>(w); t && t->getTextAreaSize().width <= 0) {
            t->setTextAreaSize(size);
        } else if (auto* tf = dynamic_cast<TextField*>(w)) {
            tf->ignoreContentAdaptWithSize(false);
            tf->setContentSize(size);
        } else {
            w->setContentSize(size);
        }
    }
    auto scaleIt = v.FindMember("scale");
    if (scaleIt != v.MemberEnd()) {
        double sx = 1, sy = 1;
        if (scaleIt->value.IsNumber() && std::isfinite(scaleIt->value.GetDouble())) {
            sx = sy = std::clamp(scaleIt->value.GetDouble(), -kMaxScale, kMaxScale);
            w->setScale(float(sx));
        } else if (getPair(v, "scale", -kMaxScale, kMaxScale, sx, sy, path)) {
            w->setScale(float(sx), float(sy));
        }
    }
    double d = 0;
    if (getNumber(v, "rotation", -1e6, 1e6, d, path)) w->setRotation(float(d));
    bool b = false;
    if (getBool(v, "visible", b, path)) w->setVisible(b);
    if (getInt(v, "opacity", 0, 255, i, path)) w->setOpacity(uint8_t(i));
    Color4B c;
    if (getColor(v, "color", c, path) && type != "TextField") w->setColor(Color3B(c.r, c.g, c.b));
    int z = 0;
    getInt(v, "z", -1000000, 1000000, z, path);
    w->setLocalZOrder(z);
    if (getBool(v, "touchEnabled", b, path)) w->setTouchEnabled(b);
    if (getBool(v, "enabled", b, path)) w->setEnabled(b);
    if (getBool(v, "bright", b, path)) w->setBright(b);
    if (getBool(v, "swallowTouches", b, path)) w->setSwallowTouches(b);

    if (auto* sv = dynamic_cast<ScrollView*>(w); sv && type == "ScrollView") {
        Size inner;
        if (getSize(v, "innerSize", inner, path)) sv->setInnerContainerSize(inner);
    }

    auto kids = v.FindMember("children");
    if (kids != v.MemberEnd()) {
        if (!kids->value.IsArray()) {
            wrongKind(path, "children", "a list of widgets");
        } else {
            for (const Value& child : kids->value.GetArray()) {
                if (Widget* cw = build(child, depth + 1, path)) w->addChild(cw, cw->getLocalZOrder());
            }
        }
    }

    if (auto* sv = dynamic_cast<ScrollView*>(w)) {
        if (sv->getDirection() == ScrollView::Direction::HORIZONTAL) {
            sv->jumpToLeft();
        } else {
            sv->jumpToTop();
        }
    }
    if (auto* pv = dynamic_cast<PageView*>(w)) {
        int page = 0;
        if (getInt(v, "currentPage", 0, 1 << 20, page, path)) pv->setCurrentPageIndex(page);
    }
    return w;
}

}  // namespace

Widget* LayoutReader::createFromData(const char* data, size_t size, const std::string& sourceName) {
    if (!data || size == 0) {
        QE_LOGE("layout %s: empty file", sourceName.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(data, size);
    if (doc.HasParseError()) {
        QE_LOGE("layout %s: not valid JSON (%s at byte %zu)", sourceName.c_str(),
                rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    if (!doc.IsObject()) {
        QE_LOGE("layout %s: the top level is not an object", sourceName.c_str());
        return nullptr;
    }
    // Read through a const view: its iterators compare without C++20's reversed-operator
    // ambiguity in RapidJSON.
    const Value& top = doc;
    const Value* root = nullptr;
    auto it = top.FindMember("root");
    if (it != top.MemberEnd()) {
        root = &it->value;
    } else if (top.HasMember("type")) {
        root = &top;
    }
    if (!root || !root->IsObject()) {
        QE_LOGE("layout %s: no \"root\" widget", sourceName.c_str());
        return nullptr;
    }
    Builder builder(sourceName);
    Widget* w = builder.build(*root, 0, "");
    if (!w) QE_LOGE("layout %s: the root widget could not be built", sourceName.c_str());
    return w;
}

Widget* LayoutReader::createFromFile(const std::string& file) {
    auto data = FileUtils::getInstance().getDataFromFile(file);
    if (!data) {
        QE_LOGE("layout %s: file not found", file.c_str());
        return nullptr;
    }
    return createFromData(reinterpret_cast<const char*>(data->data()), data->size(), file);
}

}  // namespace qe::ui
