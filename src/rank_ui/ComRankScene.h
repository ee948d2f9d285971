#pragma once
// The common ranking screen, configurable by key, category, hurdle and colours. Nothing in the
// game opens it at present; it is kept for the hosts and tools that do.
#include <string>

#include "rank_ui/RankLayer.h"

namespace qe {
class Scene;
}

class ComRankScene : public RankLayer {
public:
    // Builds the scene (tag 999) with its layer (tag 998) and keeps it for getInstance().
    static qe::Scene* createScene(const std::string& key, int category, int hurdle, const qe::Color3B& userColor,
                                  const qe::Color3B& myColor);
    // The layer of the scene built last, or null with the line "error scene is null".
    static ComRankScene* getInstance();
    ~ComRankScene() override;

    const std::string& getRankKey() const { return key_; }
    void setRankKey(const std::string& key) { key_ = key; }
    int getRankCategory() const { return category_; }
    void setRankCategory(int category) { category_ = category; }
    int getRankHurdle() const { return hurdle_; }
    void setRankHurdle(int hurdle) { hurdle_ = hurdle; }
    int getItemSpacing() { return look().itemSpacing; }
    void setItemSpacing(int spacing) { look().itemSpacing = spacing; }
    const qe::Color3B& getUserRankColor() { return look().user[0]; }
    void setUserRankColor(const qe::Color3B& c) { look().user[0] = c; }
    const qe::Color3B& getUserNameColor() { return look().user[1]; }
    void setUserNameColor(const qe::Color3B& c) { look().user[1] = c; }
    const qe::Color3B& getUserScoreColor() { return look().user[2]; }
    void setUserScoreColor(const qe::Color3B& c) { look().user[2] = c; }
    const qe::Color3B& getMyRankColor() { return look().mine[0]; }
    void setMyRankColor(const qe::Color3B& c) { look().mine[0] = c; }
    const qe::Color3B& getMyNameColor() { return look().mine[1]; }
    void setMyNameColor(const qe::Color3B& c) { look().mine[1] = c; }
    const qe::Color3B& getMyScoreColor() { return look().mine[2]; }
    void setMyScoreColor(const qe::Color3B& c) { look().mine[2] = c; }
    const qe::Color3B& getModifyNameScoreColor() { return look().modifyNameScore; }
    void setModifyNameScoreColor(const qe::Color3B& c) { look().modifyNameScore = c; }
    const qe::Color3B& getCursorColor() { return look().cursor; }
    void setCursorColor(const qe::Color3B& c) { look().cursor = c; }

private:
    int sendRequest() override;
    TextFieldTTFWithCursor* makeField() override;

    std::string key_;
    int category_ = 0;
    int hurdle_ = 0;
};
