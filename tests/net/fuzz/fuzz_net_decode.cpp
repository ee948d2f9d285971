// Every answer parser of the client on arbitrary bytes: byte 0 picks the parser, byte 1 the
// number of records the request had; the rest is the answer body.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/AppInfoClient.h"
#include "net/CmdManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t which = data[0] % 17;
    const size_t sent = data[1];
    const uint8_t* a = data + 2;
    const size_t n = size - 2;
    switch (which) {
        case 0: CCmdManager::DecodeCreateUser(a, n); break;
        case 1: CCmdManager::DecodeEditUserName(a, n); break;
        case 2: {
            std::vector<eErrCode> codes;
            CCmdManager::DecodeSetMissionPoints(a, n, sent, codes);
            break;
        }
        case 3: {
            std::vector<SPointSearchRankResult> r;
            CCmdManager::DecodeSearchUserRank(a, n, sent, r);
            break;
        }
        case 4:
        case 5:
        case 6: {
            static const uint32_t cmds[] = {net::CMD_SEARCH_MULTI_POINTS, net::CMD_SEARCH_NEARBY,
                                            net::CMD_SEARCH_MY_POSITION};
            std::vector<SRankEntry> r;
            CCmdManager::DecodeSearchRank(a, n, cmds[which - 4], r);
            break;
        }
        case 7: {
            SGiftReply reply;
            CCmdManager::DecodeGiftRequest(a, n, reply);
            break;
        }
        case 8: CCmdManager::DecodeGiftConfirm(a, n); break;
        case 9: {
            std::vector<SChaptID> ids;
            CCmdManager::DecodeChaptRequest(a, n, ids);
            break;
        }
        case 10: {
            SChaptURLResult r;
            CCmdManager::DecodeChaptURL(a, n, r);
            break;
        }
        case 11: {
            SRankResult r;
            CCmdManager::DecodeSearchRankOnce(a, n, r);
            break;
        }
        case 12: {
            SFixRefereeResult r;
            CCmdManager::DecodeFixReferee(a, n, r);
            break;
        }
        case 13: {
            SSearchRefereeResult r;
            CCmdManager::DecodeSearchReferee(a, n, r);
            break;
        }
        case 14: {
            std::vector<app_info> apps;
            net::DecodeAppList(a, n, apps);
            break;
        }
        case 16: {
            SUserKeyResult r;
            CCmdManager::DecodeUserKey(a, n, r);
            break;
        }
        default: {
            int32_t flags[3];
            net::DecodeOpenAppInfo(a, n, flags);
            break;
        }
    }
    return 0;
}
