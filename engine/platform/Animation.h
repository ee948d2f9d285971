#pragma once
// Frame animations (shown by the Animate action) and the cache that names them.
#include <map>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/core/Ref.h"
#include "engine/platform/SpriteFrame.h"

namespace qe {

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    bool init(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    float getDelayUnits() const { return delayUnits_; }

private:
    RefPtr<SpriteFrame> frame_;
    float delayUnits_ = 1.f;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned loops = 1);
    bool init() { return true; }
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    // A whole picture as the next frame (placeholder when missing).
    void addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithFileName(const std::string& file) { addSpriteFrameWithFile(file); }

    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return frames_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // One loop, in seconds.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    Animation* clone() const;

private:
    std::vector<RefPtr<AnimationFrame>> frames_;
    float delayPerUnit_ = 0.f;
    float totalDelayUnits_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the frames of an Animation on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    std::vector<double> splits_;  // end of each frame as a fraction of one loop
    int currentFrame_ = -1;
    unsigned executedLoops_ = 0;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace qe
