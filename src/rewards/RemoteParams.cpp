#include "rewards/RemoteParams.h"

#include "engine/platform/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/TextureCache.h"
#include "host/Kestrin.h"
#include "rewards/logic/VelCommonParamGet.h"

using namespace qe;

namespace ns_common {

namespace {
// The timer's owner: the fetch belongs to the process, not to a scene.
int timerTarget = 0;
}  // namespace

void startRemoteParams() {
    // A new start of the application is a new day for the fetch.
    VelCommonParamGet::resetInstance();
    VelCommonParamGet* params = VelCommonParamGet::getInstance();
    params->setOwnPackage(kestrin::common::getAppPkgName());
    params->setFetcher([](const std::string& url, long timeoutMs, HttpDone done) {
        HttpClient::Request rq;
        rq.url = url;
        rq.timeoutMs = timeoutMs;
        rq.decompress = false;  // the body's length is checked against Content-Length
        HttpClient::getInstance().send(std::move(rq), [done = std::move(done)](const HttpClient::Response& r) {
            done(HttpAnswer{r.code, r.headers, r.body, r.error});
        });
    });
    params->setPictureStored(
        [](const std::string& path) { Director::getInstance()->getTextureCache()->forgetFile(path); });
    params->init();
    Director::getInstance()->getScheduler()->schedule([](float) { VelCommonParamGet::getInstance()->tick(); },
                                                      &timerTarget, VelCommonParamGet::kCheckSeconds, false,
                                                      "remoteParams");
}

}  // namespace ns_common
