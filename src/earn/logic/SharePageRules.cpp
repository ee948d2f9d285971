#include "earn/logic/SharePageRules.h"

#include "economy/MyUserHelper.h"
#include "economy/ShareReward.h"

namespace earn {

int sharePlatformOf(int index) { return index >= 0 && index < kSharePlatformCount ? kSharePlatforms[index] : -1; }

int platformShareGold(int platformType) {
    return platformType == 1 || platformType == 6 || platformType == 23 ? 50 : 300;
}

std::string sharePageText(bool chinese, const std::string& remote, int gameFlag) {
    std::string text = !remote.empty() ? remote : chinese ? "一起来挑战123456吧" : "come to challenge 123456";
    if (gameFlag > 0) text += (chinese ? "\r\n我的ID是:" : "\r\nMy ID is :") + std::to_string(gameFlag);
    return text;
}

bool rewardPlatformShare(int platformType) {
    const int gold = platformShareGold(platformType);
    return kestrin::common::checkShareByPlat(
        platformType, [gold] { ns_common::MyUserHelper::getInstance()->AddShareReward(gold); }, kShareIntervalSeconds);
}

}  // namespace earn
