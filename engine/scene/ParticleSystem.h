#pragma once
// A small particle emitter for short bursts (sparks). Description files are our own JSON of
// keys and values (the game names them "*.plist"); every key is optional:
//   { "texture": "particles/spark.png",   // missing: a soft round dot
//     "maxParticles": 60, "duration": 0.1,  // duration -1: emit until stopped
//     "emissionRate": 600,                  // particles per second
//     "life": 0.5, "lifeVar": 0.2,
//     "speed": 200, "speedVar": 60,
//     "angle": 90, "angleVar": 180,         // degrees counter-clockwise from +x
//     "gravityX": 0, "gravityY": -300,
//     "startSize": 24, "startSizeVar": 8, "endSize": 4, "endSizeVar": 0,
//     "startColor": [255, 255, 255, 255], "startColorVar": [0, 0, 0, 0],
//     "endColor": [255, 255, 255, 0], "endColorVar": [0, 0, 0, 0],
//     "posVarX": 0, "posVarY": 0, "rotatePerSecond": 0,
//     "additive": true, "autoRemoveOnFinish": true }
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Node.h"

namespace qe {

class ParticleSystem : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithTotalParticles(int count);
    bool init() override;
    bool initWithFile(const std::string& file);
    // Parses a description in memory; false (logged) on malformed text, defaults kept.
    bool initWithData(const std::string& json, const std::string& sourceName);
    bool initWithTotalParticles(int count);

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }

    void setTexture(Texture2D* t) { texture_ = t; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    void setTotalParticles(int n) { maxParticles_ = n; }
    int getTotalParticles() const { return maxParticles_; }
    void setLife(float l) { life_ = l; }
    void setLifeVar(float l) { lifeVar_ = l; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setAngle(float a) { angle_ = a; }
    void setAngleVar(float a) { angleVar_ = a; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    void setBlendAdditive(bool on) { additive_ = on; }
    // Deterministic particles for tests.
    void setSeed(unsigned seed) { rng_.seed(seed); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const VisitState& self) override;

private:
    struct Particle {
        Vec2 pos, velocity;
        float life, totalLife;
        float size, sizeDelta;
        Color4F color, colorDelta;
        float rotation, rotationDelta;
    };
    float randm1p1();
    void emit();

    std::vector<Particle> particles_;
    RefPtr<Texture2D> texture_;
    std::minstd_rand rng_{12345};
    bool active_ = true;
    bool autoRemove_ = false;
    PositionType positionType_ = PositionType::RELATIVE;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;

    int maxParticles_ = 60;
    float duration_ = 0.1f;
    float emissionRate_ = 600.f;
    float life_ = 0.5f, lifeVar_ = 0.2f;
    float speed_ = 200.f, speedVar_ = 60.f;
    float angle_ = 90.f, angleVar_ = 180.f;
    Vec2 gravity_{0.f, -300.f};
    float startSize_ = 24.f, startSizeVar_ = 8.f, endSize_ = 4.f, endSizeVar_ = 0.f;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    Vec2 posVar_;
    float rotatePerSecond_ = 0.f;
    bool additive_ = true;
};

// The name the game code uses.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& file);
    static ParticleSystemQuad* createWithTotalParticles(int count);
};

}  // namespace qe
