#include "engine/scene/ParticleSystem.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"

namespace qe {
namespace {

Texture2D* defaultDot() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const char* key = "<particle dot>";
    if (Texture2D* t = cache->getTextureForKey(key)) return t;
    const int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
            float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * a * 255.f);
        }
    Texture2D* t = Texture2D::createWithSurface(s, key);
    cache->addTexture(t, key);
    return t;
}

// Member lookups without comparing RapidJSON iterators (ambiguous under C++20 rules).
const rapidjson::Value* member(const rapidjson::Value& o, const char* k) {
    return o.IsObject() && o.HasMember(k) ? &o[k] : nullptr;
}

float num(const rapidjson::Value& o, const char* k, float def) {
    const rapidjson::Value* v = member(o, k);
    if (!v || !v->IsNumber()) return def;
    double d = v->GetDouble();
    return std::isfinite(d) && std::fabs(d) < 1e7 ? float(d) : def;
}

Color4F colour(const rapidjson::Value& o, const char* k, const Color4F& def) {
    const rapidjson::Value* v = member(o, k);
    if (!v || !v->IsArray() || v->Size() != 4) return def;
    float c[4];
    for (unsigned i = 0; i < 4; ++i) {
        if (!(*v)[i].IsNumber()) return def;
        c[i] = std::clamp(float((*v)[i].GetDouble()) / 255.f, 0.f, 1.f);
    }
    return Color4F(c[0], c[1], c[2], c[3]);
}

const rapidjson::Value* boolMember(const rapidjson::Value& o, const char* k) {
    const rapidjson::Value* v = member(o, k);
    return v && v->IsBool() ? v : nullptr;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* p = new ParticleSystem();
    if (p->initWithFile(file)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* p = new ParticleSystem();
    if (p->initWithTotalParticles(count)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ParticleSystem::init() { return initWithTotalParticles(60); }

bool ParticleSystem::initWithTotalParticles(int count) {
    maxParticles_ = std::clamp(count, 1, 10000);
    texture_ = defaultDot();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& file) {
    initWithTotalParticles(60);
    auto text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        // A missing effect is not worth failing the caller: show the default burst.
        QE_LOGW("ParticleSystem: missing particle file %s, using defaults", file.c_str());
        return true;
    }
    initWithData(*text, file);
    return true;
}

bool ParticleSystem::initWithData(const std::string& json, const std::string& source) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError() || !d.IsObject()) {
        QE_LOGW("ParticleSystem: %s is not a valid particle description, using defaults", source.c_str());
        return false;
    }
    maxParticles_ = std::clamp(int(num(d, "maxParticles", float(maxParticles_))), 1, 10000);
    duration_ = num(d, "duration", duration_);
    emissionRate_ = std::max(0.f, num(d, "emissionRate", emissionRate_));
    life_ = std::max(0.f, num(d, "life", life_));
    lifeVar_ = std::max(0.f, num(d, "lifeVar", lifeVar_));
    speed_ = num(d, "speed", speed_);
    speedVar_ = num(d, "speedVar", speedVar_);
    angle_ = num(d, "angle", angle_);
    angleVar_ = num(d, "angleVar", angleVar_);
    gravity_ = Vec2(num(d, "gravityX", gravity_.x), num(d, "gravityY", gravity_.y));
    startSize_ = std::max(0.f, num(d, "startSize", startSize_));
    startSizeVar_ = num(d, "startSizeVar", startSizeVar_);
    endSize_ = num(d, "endSize", endSize_);
    endSizeVar_ = num(d, "endSizeVar", endSizeVar_);
    startColor_ = colour(d, "startColor", startColor_);
    startColorVar_ = colour(d, "startColorVar", startColorVar_);
    endColor_ = colour(d, "endColor", endColor_);
    endColorVar_ = colour(d, "endColorVar", endColorVar_);
    posVar_ = Vec2(num(d, "posVarX", posVar_.x), num(d, "posVarY", posVar_.y));
    rotatePerSecond_ = num(d, "rotatePerSecond", rotatePerSecond_);
    if (const auto* add = boolMember(d, "additive")) additive_ = add->GetBool();
    if (const auto* ar = boolMember(d, "autoRemoveOnFinish")) autoRemove_ = ar->GetBool();
    const rapidjson::Value* tex = member(d, "texture");
    if (tex && tex->IsString()) {
        std::string name = tex->GetString();
        if (FileUtils::getInstance().isFileExist(name))
            texture_ = Director::getInstance()->getTextureCache()->addImage(name);
        else QE_LOGW("ParticleSystem: %s: missing texture %s, using a dot", source.c_str(), name.c_str());
    }
    return true;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

float ParticleSystem::randm1p1() { return std::uniform_real_distribution<float>(-1.f, 1.f)(rng_); }

void ParticleSystem::emit() {
    Particle p;
    Vec2 origin = positionType_ == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;
    p.pos = origin + Vec2{posVar_.x * randm1p1(), posVar_.y * randm1p1()};
    float a = degToRad(angle_ + angleVar_ * randm1p1());
    float sp = speed_ + speedVar_ * randm1p1();
    p.velocity = Vec2{std::cos(a), std::sin(a)} * sp;
    p.totalLife = p.life = std::max(0.01f, life_ + lifeVar_ * randm1p1());
    p.size = std::max(0.f, startSize_ + startSizeVar_ * randm1p1());
    float end = std::max(0.f, endSize_ + endSizeVar_ * randm1p1());
    p.sizeDelta = (end - p.size) / p.life;
    auto var = [&](const Color4F& base, const Color4F& v) {
        return Color4F(std::clamp(base.r + v.r * randm1p1(), 0.f, 1.f), std::clamp(base.g + v.g * randm1p1(), 0.f, 1.f),
                       std::clamp(base.b + v.b * randm1p1(), 0.f, 1.f),
                       std::clamp(base.a + v.a * randm1p1(), 0.f, 1.f));
    };
    p.color = var(startColor_, startColorVar_);
    Color4F ec = var(endColor_, endColorVar_);
    p.colorDelta = Color4F((ec.r - p.color.r) / p.life, (ec.g - p.color.g) / p.life, (ec.b - p.color.b) / p.life,
                           (ec.a - p.color.a) / p.life);
    p.rotation = 0;
    p.rotationDelta = rotatePerSecond_;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    RefPtr<Node> keep(this);  // auto-removal below may drop the last reference
    if (active_ && emissionRate_ > 0) {
        emitCounter_ += emissionRate_ * dt;
        while (emitCounter_ >= 1.f && int(particles_.size()) < maxParticles_) {
            emit();
            emitCounter_ -= 1.f;
        }
        if (int(particles_.size()) >= maxParticles_) emitCounter_ = 0;
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_) active_ = false;
    }
    for (auto& p : particles_) {
        p.life -= dt;
        p.velocity += gravity_ * dt;
        p.pos += p.velocity * dt;
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
        p.rotation += p.rotationDelta * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
        particles_.end());
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const VisitState& self) {
    if (particles_.empty() || !texture_) return;
    std::vector<Vertex2D> v;
    std::vector<int> idx;
    v.reserve(particles_.size() * 4);
    idx.reserve(particles_.size() * 6);
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    const float op = self.parentOpacity / 255.f;
    for (const auto& p : particles_) {
        Color4B c = Color4F(std::clamp(p.color.r, 0.f, 1.f), std::clamp(p.color.g, 0.f, 1.f),
                            std::clamp(p.color.b, 0.f, 1.f), std::clamp(p.color.a, 0.f, 1.f) * op)
                        .toColor4B();
        float h = p.size / 2.f;
        float cs = std::cos(degToRad(-p.rotation)), sn = std::sin(degToRad(-p.rotation));
        Vec2 corners[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        Vec2 uvs[4] = {{0, th}, {tw, th}, {tw, 0}, {0, 0}};
        int base = int(v.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 q{corners[i].x * cs - corners[i].y * sn, corners[i].x * sn + corners[i].y * cs};
            v.push_back(Vertex2D{p.pos + q, c, uvs[i]});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    // Free particles live in world space; the others move with the emitter.
    const AffineTransform& t = positionType_ == PositionType::FREE ? AffineTransform::IDENTITY : self.toWorld;
    renderer.drawTriangles(v, idx, t, texture_.get(), additive_ ? BlendMode::Additive : BlendMode::Normal);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& file) {
    auto* p = new ParticleSystemQuad();
    if (p->initWithFile(file)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* p = new ParticleSystemQuad();
    if (p->initWithTotalParticles(count)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

}  // namespace qe
