// Scrambler, request layouts and answer parsing, without sockets.
#include <gtest/gtest.h>

#include <cstring>

#include "net/AppInfoClient.h"
#include "net/CmdManager.h"
#include "net/NetConfig.h"
#include "net/NetOper.h"
#include "net/SPEncrypt.h"

using namespace net;

namespace {

std::vector<uint8_t> answer(uint32_t cmd, const std::string& payload, int64_t declared = -1,
                            uint16_t kind = kKindRankAnswer) {
    std::string out;
    putHeader(out, kind, cmd, static_cast<uint32_t>(declared < 0 ? int64_t(payload.size()) : declared));
    out += payload;
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::string i32s(std::initializer_list<int32_t> v) {
    std::string out;
    for (int32_t x : v) putI32(out, x);
    return out;
}

std::string entry(int32_t flag, int32_t value, const std::string& name, int32_t pos) {
    std::string out = i32s({flag, value});
    out.append(name.substr(0, 32));
    out.append(32 - std::min<size_t>(32, name.size()), '\0');
    putI32(out, pos);
    return out;
}

}  // namespace

TEST(SPEncrypt, SixBytesXorWholeWordAndInvertAll) {
    const uint32_t key = 0x11223344;
    uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    SPEncrypt2_0_Encrypt(data, 6, key);
    const uint8_t expect[6] = {uint8_t(~(1 ^ 0x44)), uint8_t(~(2 ^ 0x33)), uint8_t(~(3 ^ 0x22)),
                               uint8_t(~(4 ^ 0x11)), uint8_t(~5),          uint8_t(~6)};
    EXPECT_EQ(0, std::memcmp(data, expect, 6));
    SPEncrypt2_0_Decode(data, 6, key);
    const uint8_t orig[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(data, orig, 6));
}

TEST(SPEncrypt, RoundTripsEveryTailLength) {
    for (size_t n = 0; n <= 9; ++n) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 37 + 1);
        std::vector<uint8_t> w = v;
        SPEncrypt2_0_Encrypt(w.data(), n, kDefaultScrambleKey);
        if (n) {
            EXPECT_NE(v, w);
        }
        SPEncrypt2_0_Decode(w.data(), n, kDefaultScrambleKey);
        EXPECT_EQ(v, w) << n;
    }
}

TEST(CmdBuild, RequestSizesFollowTheLayouts) {
    SPointSetParam set;
    set.points.resize(3);
    SPointSearchRankParam rank;
    rank.keys = {"a", "b"};
    struct Case {
        const char* name;
        std::string msg;
        size_t payload;
        uint32_t cmd;
    } cases[] = {
        {"create", CCmdManager::BuildCreateUser({}), 52, CMD_CREATE_USER},
        {"rename", CCmdManager::BuildModifyUserName({}), 88, CMD_MODIFY_USER_NAME},
        {"set", CCmdManager::BuildSetMissionPoints(set), 56 + 24 * 3, CMD_SET_MISSION_POINTS},
        {"userrank", CCmdManager::BuildSearchUserRank(rank), 56 + 16 * 2, CMD_SEARCH_USER_RANK},
        {"multi", CCmdManager::BuildSearchMultiPoints({}), 80, CMD_SEARCH_MULTI_POINTS},
        {"nearby", CCmdManager::BuildSearchNearBy({}), 76, CMD_SEARCH_NEARBY},
        {"gift", CCmdManager::BuildGift(CMD_GIFT_REQUEST, {}), 24, CMD_GIFT_REQUEST},
        {"chapt", CCmdManager::BuildChaptRequest({}), 28, CMD_CHAPT_REQUEST},
        {"url", CCmdManager::BuildChaptURL({}), 8, CMD_CHAPT_URL},
        {"once", CCmdManager::BuildSearchRankOnce({}), 76, CMD_SEARCH_RANK_ONCE},
        {"mypos", CCmdManager::BuildSearchMyPostion({}), 88, CMD_SEARCH_MY_POSITION},
        {"fix", CCmdManager::BuildFixReferee({}), 68, CMD_FIX_REFEREE},
        {"search", CCmdManager::BuildSearchReferee({}), 4, CMD_SEARCH_REFEREE},
    };
    for (const Case& c : cases) {
        const auto* p = reinterpret_cast<const uint8_t*>(c.msg.data());
        ASSERT_EQ(c.msg.size(), 12 + c.payload) << c.name;
        EXPECT_EQ(p[0], 0) << c.name;
        EXPECT_EQ(p[1], 1) << c.name;
        EXPECT_EQ(getU16(p + 2), kKindRankRequest) << c.name;
        EXPECT_EQ(getU32(p + 4), c.cmd) << c.name;
        EXPECT_EQ(getU32(p + 8), c.payload) << c.name;
    }
}

TEST(CmdBuild, PointRecordAndTextFieldsKeepTheirNul) {
    SPointSetParam set;
    set.id.gameId = 19;
    set.id.gameFlag = 0x01020304;
    copyText(set.id.devId, std::string(100, 'd'));
    SPointPerTab t;
    t.value = -2;
    copyText(t.key, "19_3_0_rank_and_more");
    t.order = '0';
    set.points.push_back(t);
    std::string m = CCmdManager::BuildSetMissionPoints(set);
    const auto* p = reinterpret_cast<const uint8_t*>(m.data()) + 12;
    EXPECT_EQ(getI32(p), 19);
    EXPECT_EQ(getText(p + 4, 48), std::string(47, 'd'));
    EXPECT_EQ(p[4 + 47], 0);
    EXPECT_EQ(getI32(p + 52), 0x01020304);
    EXPECT_EQ(getI32(p + 56), -2);
    EXPECT_EQ(getText(p + 60, 16), "19_3_0_rank_and");
    EXPECT_EQ(p[76], '0');
}

TEST(CmdDecode, HeaderFaultsFailEveryDecoder) {
    const std::string four = i32s({77});
    struct Case {
        const char* name;
        std::vector<uint8_t> ans;
    } cases[] = {
        {"declared beyond received", answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2, 3}), 13)},
        {"wrong kind", answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2, 3}), -1, kKindRankRequest)},
        {"wrong command", answer(CMD_SEARCH_REFEREE, i32s({1, 2, 3}))},
        {"short payload", answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2}))},
        {"over-long payload", answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2, 3, 4}))},
        {"no header", std::vector<uint8_t>(11, 0)},
        {"another protocol version",
         [] {
             auto a = answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2, 3}));
             a[1] = 2;
             return a;
         }()},
        {"reserved byte set",
         [] {
             auto a = answer(CMD_SEARCH_RANK_ONCE, i32s({1, 2, 3}));
             a[0] = 1;
             return a;
         }()},
    };
    for (const Case& c : cases) {
        SRankResult r;
        r.counts[1] = 42;
        EXPECT_EQ(CCmdManager::DecodeSearchRankOnce(c.ans.data(), c.ans.size(), r), ERR_FAILED) << c.name;
        EXPECT_EQ(r.counts[1], 42) << c.name;
    }
    // CreateUser reports failure as flag 0, including for a bare result code.
    EXPECT_EQ(CCmdManager::DecodeCreateUser(answer(CMD_CREATE_USER, four).data(), 16), 77);
    EXPECT_EQ(CCmdManager::DecodeCreateUser(answer(CMD_CREATE_USER, "\x07").data(), 13), 0);
    EXPECT_EQ(CCmdManager::DecodeCreateUser(answer(CMD_CREATE_USER, four + "x").data(), 17), 0);
    auto trunc = answer(CMD_CREATE_USER, four, 4);
    EXPECT_EQ(CCmdManager::DecodeCreateUser(trunc.data(), trunc.size() - 1), 0);
}

TEST(CmdDecode, RankListsAppendOnlyWholeAnswers) {
    std::vector<SRankEntry> list(1);
    list[0].gameFlag = 9;
    auto good = answer(CMD_SEARCH_MULTI_POINTS, entry(5, 100, "Ann", 1) + entry(6, 90, std::string(40, 'B'), 2));
    EXPECT_EQ(CCmdManager::DecodeSearchRank(good.data(), good.size(), CMD_SEARCH_MULTI_POINTS, list), ERR_SUCCESS);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[1].name, "Ann");
    EXPECT_EQ(list[2].position, 2);
    EXPECT_EQ(std::string(list[2].name), std::string(31, 'B'));  // a full field is cut, never unterminated

    auto ragged = answer(CMD_SEARCH_NEARBY, entry(5, 100, "Ann", 1) + "xyz");
    EXPECT_EQ(CCmdManager::DecodeSearchRank(ragged.data(), ragged.size(), CMD_SEARCH_NEARBY, list), ERR_FAILED);
    EXPECT_EQ(list.size(), 3u);

    auto code = answer(CMD_SEARCH_MY_POSITION, "\x09");
    EXPECT_EQ(CCmdManager::DecodeSearchRank(code.data(), code.size(), CMD_SEARCH_MY_POSITION, list), 9);
    EXPECT_EQ(list.size(), 3u);
    auto none = answer(CMD_SEARCH_MY_POSITION, "");
    EXPECT_EQ(CCmdManager::DecodeSearchRank(none.data(), none.size(), CMD_SEARCH_MY_POSITION, list), ERR_SUCCESS);
    EXPECT_EQ(list.size(), 3u);
}

TEST(CmdDecode, PerCommandPayloadForms) {
    std::vector<eErrCode> codes{ERR_INVALID};
    auto two = answer(CMD_SET_MISSION_POINTS, std::string("\0\0", 2));
    EXPECT_EQ(CCmdManager::DecodeSetMissionPoints(two.data(), two.size(), 3, codes), ERR_FAILED);
    auto three = answer(CMD_SET_MISSION_POINTS, std::string("\0\x07\0", 3));
    EXPECT_EQ(CCmdManager::DecodeSetMissionPoints(three.data(), three.size(), 3, codes), ERR_SUCCESS);
    EXPECT_EQ(codes, (std::vector<eErrCode>{ERR_INVALID, ERR_SUCCESS, ERR_INVALID, ERR_SUCCESS}));

    std::vector<SPointSearchRankResult> ranks;
    auto r16 = answer(CMD_SEARCH_USER_RANK, i32s({1, 2, 3, 4}));
    EXPECT_EQ(CCmdManager::DecodeSearchUserRank(r16.data(), r16.size(), 2, ranks), ERR_FAILED);
    EXPECT_EQ(CCmdManager::DecodeSearchUserRank(r16.data(), r16.size(), 1, ranks), ERR_SUCCESS);
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks[0].behind, 4);

    EXPECT_EQ(CCmdManager::DecodeEditUserName(answer(CMD_MODIFY_USER_NAME, "\x03").data(), 13), 3);
    EXPECT_EQ(CCmdManager::DecodeEditUserName(answer(CMD_MODIFY_USER_NAME, std::string("\x03\x00", 2)).data(), 14),
              ERR_FAILED);
    EXPECT_EQ(CCmdManager::DecodeGiftConfirm(answer(CMD_GIFT_CONFIRM, "\x08").data(), 13), 8);

    SFixRefereeResult fix{-1};
    EXPECT_EQ(CCmdManager::DecodeFixReferee(answer(CMD_FIX_REFEREE, "").data(), 12, fix), ERR_FAILED);
    auto eight = answer(CMD_FIX_REFEREE, i32s({0, 55}));
    EXPECT_EQ(CCmdManager::DecodeFixReferee(eight.data(), eight.size(), fix), ERR_SUCCESS);
    EXPECT_EQ(fix.result, 0);
    SSearchRefereeResult search{-1};
    auto odd = answer(CMD_SEARCH_REFEREE, "abcde");
    EXPECT_EQ(CCmdManager::DecodeSearchReferee(odd.data(), odd.size(), search), ERR_FAILED);
    EXPECT_EQ(search.count, -1);
}

TEST(CmdDecode, GiftAndChapterTextsStayInsideThePayload) {
    struct GiftCase {
        const char* name;
        std::string payload;
        int result;
        std::string text;
    } gifts[] = {
        {"plain", i32s({300, 11}) + std::string("0,gold=300", 11), ERR_SUCCESS, "0,gold=300"},
        {"size beyond payload", i32s({300, 50}) + "0,gold", ERR_FAILED, "keep"},
        {"negative size", i32s({300, -1}), ERR_FAILED, "keep"},
        {"no NUL inside size", i32s({1, 3}) + "abc", ERR_SUCCESS, "abc"},
        {"short", "\x01\x02\x03", ERR_FAILED, "keep"},
        {"bare code", "\x08", 8, ""},
    };
    for (const GiftCase& g : gifts) {
        SGiftReply reply;
        reply.text = "keep";
        auto a = answer(CMD_GIFT_REQUEST, g.payload);
        EXPECT_EQ(CCmdManager::DecodeGiftRequest(a.data(), a.size(), reply), g.result) << g.name;
        EXPECT_EQ(reply.text, g.text) << g.name;
    }

    std::vector<SChaptID> ids;
    auto ch = answer(CMD_CHAPT_REQUEST, i32s({2, 1002003, 45006007}));
    EXPECT_EQ(CCmdManager::DecodeChaptRequest(ch.data(), ch.size(), ids), ERR_SUCCESS);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].part1, 1);
    EXPECT_EQ(ids[0].part2, 2);
    EXPECT_EQ(ids[0].part3, 3);
    EXPECT_EQ(ids[1].part1, 45);
    auto tooMany = answer(CMD_CHAPT_REQUEST, i32s({3, 1, 2}));
    EXPECT_EQ(CCmdManager::DecodeChaptRequest(tooMany.data(), tooMany.size(), ids), ERR_FAILED);
    auto huge = answer(CMD_CHAPT_REQUEST, i32s({0x7fffffff}));
    EXPECT_EQ(CCmdManager::DecodeChaptRequest(huge.data(), huge.size(), ids), ERR_FAILED);
    EXPECT_EQ(ids.size(), 2u);

    SChaptURLResult url;
    auto u = answer(CMD_CHAPT_URL, i32s({1, 9, 2, 3, 1}) + std::string("a\0bc\0", 5) + std::string(1, '\0'));
    EXPECT_EQ(CCmdManager::DecodeChaptURL(u.data(), u.size(), url), ERR_SUCCESS);
    EXPECT_TRUE(url.flag);
    EXPECT_EQ(url.text1, "a");
    EXPECT_EQ(url.text2, "bc");
    EXPECT_EQ(url.text3, "");
    auto overflow = answer(CMD_CHAPT_URL, i32s({1, 9, 0x7fffffff, 0x7fffffff, 2}) + "xy");
    EXPECT_EQ(CCmdManager::DecodeChaptURL(overflow.data(), overflow.size(), url), ERR_FAILED);
    auto negative = answer(CMD_CHAPT_URL, i32s({1, 9, -1, 1, 0}));
    EXPECT_EQ(CCmdManager::DecodeChaptURL(negative.data(), negative.size(), url), ERR_FAILED);
}

TEST(CmdManager, ChecksBeforeSendingNeedNoServer) {
    CCmdManager mgr;
    EXPECT_FALSE(mgr.init("", 6600));
    ASSERT_TRUE(mgr.init("127.0.0.1", 1));  // nothing listens there; a send would give 5
    SPointSearchNearByParam near;
    near.count = 4;
    std::vector<SRankEntry> entries;
    EXPECT_EQ(mgr.SearchUserNearByPoints(near, entries), ERR_INVALID);
    SPointSetParam set;
    std::vector<eErrCode> codes;
    EXPECT_EQ(mgr.SetMissionPoints(set, codes), ERR_INVALID);
    SPointSearchRankParam rank;
    std::vector<SPointSearchRankResult> ranks;
    EXPECT_EQ(mgr.SearchUserRank(rank, ranks), ERR_INVALID);
}

TEST(AppInfoDecode, ListAndFlags) {
    auto make = [](uint16_t kind, const std::string& payload) {
        std::string out;
        putU8(out, 0);
        putU8(out, 1);
        putU16(out, kind);
        out += payload;
        return std::vector<uint8_t>(out.begin(), out.end());
    };
    std::string one = std::string("Name\0", 5) + std::string("1MB\0", 4) + std::string("D\0", 2) +
                      std::string("http://p\0", 9) + std::string("http://d\0", 9);
    std::vector<app_info> apps;
    auto good = make(0x1002, i32s({1}) + one);
    EXPECT_EQ(DecodeAppList(good.data(), good.size(), apps), ERR_SUCCESS);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_STREQ(apps[0].appUrl, "http://d");
    auto missingNul = make(0x1002, i32s({1}) + one.substr(0, one.size() - 1));
    auto countTooBig = make(0x1002, i32s({2}) + one);
    auto hugeCount = make(0x1002, i32s({0x7fffffff}));
    auto wrongKind = make(0x1004, i32s({1}) + one);
    auto otherVersion = good;
    otherVersion[1] = 2;
    auto reservedSet = good;
    reservedSet[0] = 9;
    for (auto* a : {&missingNul, &countTooBig, &hugeCount, &wrongKind, &otherVersion, &reservedSet})
        EXPECT_EQ(DecodeAppList(a->data(), a->size(), apps), ERR_FAILED);
    EXPECT_EQ(apps.size(), 1u);

    int32_t flags[3] = {7, 7, 7};
    auto f = make(0x1004, std::string("\x01\x00", 2));
    EXPECT_EQ(DecodeOpenAppInfo(f.data(), f.size(), flags), ERR_SUCCESS);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(BuildAppListRequest("p", "c").size(), kAppListRequestSize);
    EXPECT_EQ(BuildOpenAppRequest("p", 1.5f).size(), kOpenAppRequestSize);
}

TEST(NetOperKeys, RankingAndCacheKeys) {
    EXPECT_EQ(CNetOper::RankKey(19, 3, 0, "rank"), "19_3_0_rank");
    EXPECT_EQ(CNetOper::RankKey(19, 123, 456, "ranking"), "19_123_456_rank");  // cut to 15
    EXPECT_EQ(CNetOper::RankKey(19, 123, 456, "ranking", 31), "19_123_456_ranking");
    EXPECT_EQ(CNetOper::CacheKey(3, 0, "rank"), "3_0_rank");
}
