#include "net/CmdManager.h"

#include <mutex>

#include "engine/core/Log.h"
#include "net/SWL.h"
#include "net/VELClient.h"

using namespace net;

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<CCmdManager> g_instance;

std::string header(uint32_t cmd, size_t payload) {
    std::string out;
    out.reserve(kHeaderSize + payload);
    putHeader(out, kKindRankRequest, cmd, static_cast<uint32_t>(payload));
    return out;
}

std::string_view fixed(const char* text, size_t size) { return std::string_view(text, strnlen(text, size)); }

// Checks kind, command and length; on success `payload` / `plen` describe the payload.
bool openAnswer(const uint8_t* answer, size_t length, uint32_t cmd, const uint8_t*& payload, size_t& plen) {
    if (!answer || length < kHeaderSize) return false;
    // A header of another protocol version (or with its reserved byte set) is not ours to read.
    if (answer[0] != 0 || answer[1] != kProtoVersion) return false;
    if (getU16(answer + 2) != kKindRankAnswer || getU32(answer + 4) != cmd) return false;
    uint32_t declared = getU32(answer + 8);
    if (declared > length - kHeaderSize) return false;
    payload = answer + kHeaderSize;
    plen = declared;
    return true;
}

int code(const uint8_t* payload) { return static_cast<int8_t>(payload[0]); }

// The owner's key after a request's older fields, when the client holds one; without it the
// request keeps its older, shorter form.
void putKey(std::string& out, const SUserKey& key) {
    if (key.known) out.append(reinterpret_cast<const char*>(key.bytes), kUserKeySize);
}
size_t keySize(const SUserKey& key) { return key.known ? kUserKeySize : 0; }

SRankEntry readEntry(const uint8_t* p) {
    SRankEntry e;
    e.gameFlag = getI32(p);
    e.value = getI32(p + 4);
    copyText(e.name, getText(p + 8, 32));
    e.position = getI32(p + 40);
    return e;
}

}  // namespace

ICmdManager* ICmdManager::GetInterfaceInstance(const std::string& host, uint16_t port) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        auto made = std::make_unique<CCmdManager>();
        if (!made->init(host, port)) return nullptr;
        g_instance = std::move(made);
    }
    return g_instance.get();
}

void ICmdManager::DestroyInstance() { CCmdManager::DestroyInstance(); }

void CCmdManager::DestroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

CCmdManager::~CCmdManager() { clear(); }

bool CCmdManager::init(const std::string& host, uint16_t port) {
    if (host.empty()) {
        QE_LOGE("CCmdManager init err, empty host");
        return false;
    }
    clear();
    m_host = host;
    m_port = port;
    SWL_Init();
    m_started = true;
    return true;
}

void CCmdManager::clear() {
    if (m_started) SWL_Quit();
    m_started = false;
}

bool CCmdManager::CmdSender(std::string& message, std::vector<uint8_t>& answer) {
    if (!m_started) return false;
    VELClient client(m_host, m_port);
    return client.SendAndRecv(reinterpret_cast<uint8_t*>(message.data()), static_cast<int>(message.size()), answer);
}

// ---- builders ----

std::string CCmdManager::BuildCreateUser(const SUserCreateParam& p) {
    std::string out = header(CMD_CREATE_USER, 52);
    putI32(out, p.gameId);
    putText(out, fixed(p.devId, sizeof p.devId), kDevIdSize);
    return out;
}

std::string CCmdManager::BuildModifyUserName(const SUserInfo& p) {
    std::string out = header(CMD_MODIFY_USER_NAME, 88);
    putI32(out, p.gameId);
    putText(out, fixed(p.devId, sizeof p.devId), kDevIdSize);
    putI32(out, p.gameFlag);
    putText(out, fixed(p.name, sizeof p.name), 32);
    return out;
}

std::string CCmdManager::BuildSetMissionPoints(const SPointSetParam& p) {
    std::string out = header(CMD_SET_MISSION_POINTS, kIdentitySize + 24 * p.points.size());
    putIdentity(out, p.id);
    for (const SPointPerTab& t : p.points) {
        putI32(out, t.value);
        putText(out, fixed(t.key, sizeof t.key), kKeySize);
        putU8(out, static_cast<uint8_t>(t.order));
        out.append(3, '\0');
    }
    return out;
}

std::string CCmdManager::BuildSearchUserRank(const SPointSearchRankParam& p) {
    std::string out = header(CMD_SEARCH_USER_RANK, kIdentitySize + kKeySize * p.keys.size());
    putIdentity(out, p.id);
    for (const std::string& k : p.keys) putText(out, k, kKeySize);
    return out;
}

std::string CCmdManager::BuildSearchMultiPoints(const SPointSearchNtoMParam& p) {
    std::string out = header(CMD_SEARCH_MULTI_POINTS, 80);
    putIdentity(out, p.id);
    putI32(out, p.first);
    putI32(out, p.count);
    putText(out, fixed(p.key, sizeof p.key), kKeySize);
    return out;
}

std::string CCmdManager::BuildSearchNearBy(const SPointSearchNearByParam& p) {
    std::string out = header(CMD_SEARCH_NEARBY, 76);
    putIdentity(out, p.id);
    putI32(out, p.count);
    putText(out, fixed(p.key, sizeof p.key), kKeySize);
    return out;
}

std::string CCmdManager::BuildGift(uint32_t cmd, const SGiftParam& p) {
    std::string out = header(cmd, 24 + keySize(p.key));
    putI32(out, p.gameId);
    putI32(out, p.gameFlag);
    putText(out, fixed(p.code, sizeof p.code), 16);
    putKey(out, p.key);
    return out;
}

std::string CCmdManager::BuildChaptRequest(const SChaptReqParam& p) {
    std::string out = header(CMD_CHAPT_REQUEST, 28);
    putI32(out, p.first);
    putI32(out, packChapter(p.part1, p.part2, p.part3));
    putText(out, fixed(p.text, sizeof p.text), 20);
    return out;
}

std::string CCmdManager::BuildChaptURL(const SChaptURLParam& p) {
    std::string out = header(CMD_CHAPT_URL, 8);
    putI32(out, p.first);
    putI32(out, packChapter(p.part1, p.part2, p.part3));
    return out;
}

std::string CCmdManager::BuildSearchRankOnce(const SRankParam& p) {
    std::string out = header(CMD_SEARCH_RANK_ONCE, 76);
    putIdentity(out, p.id);
    putI32(out, p.score);
    putText(out, fixed(p.key, sizeof p.key), kKeySize);
    return out;
}

std::string CCmdManager::BuildSearchMyPostion(const SPointSearchMyPostion& p) {
    std::string out = header(CMD_SEARCH_MY_POSITION, 88);
    putIdentity(out, p.id);
    putText(out, fixed(p.key, sizeof p.key), kLongKeySize);
    return out;
}

std::string CCmdManager::BuildFixReferee(const SFixReferee& p) {
    std::string out = header(CMD_FIX_REFEREE, 68 + keySize(p.key));
    putI32(out, p.gameFlag);
    putText(out, fixed(p.name, sizeof p.name), 64);
    putKey(out, p.key);
    return out;
}

std::string CCmdManager::BuildSearchReferee(const SSearchReferee& p) {
    std::string out = header(CMD_SEARCH_REFEREE, 4 + keySize(p.key));
    putI32(out, p.gameFlag);
    putKey(out, p.key);
    return out;
}

std::string CCmdManager::BuildUserKey(const SUserCreateParam& p) {
    std::string out = header(CMD_USER_KEY, 52);
    putI32(out, p.gameId);
    putText(out, fixed(p.devId, sizeof p.devId), kDevIdSize);
    return out;
}

// ---- decoders ----

int CCmdManager::DecodeCreateUser(const uint8_t* answer, size_t length) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_CREATE_USER, p, n) || n != 4) return 0;
    return getI32(p);
}

int CCmdManager::DecodeEditUserName(const uint8_t* answer, size_t length) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_MODIFY_USER_NAME, p, n) || n != 1) return ERR_FAILED;
    return code(p);
}

int CCmdManager::DecodeSetMissionPoints(const uint8_t* answer, size_t length, size_t sent,
                                        std::vector<eErrCode>& codes) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_SET_MISSION_POINTS, p, n) || n != sent || sent == 0) return ERR_FAILED;
    for (size_t i = 0; i < n; ++i) codes.push_back(static_cast<eErrCode>(code(p + i)));
    return ERR_SUCCESS;
}

int CCmdManager::DecodeSearchUserRank(const uint8_t* answer, size_t length, size_t keys,
                                      std::vector<SPointSearchRankResult>& results) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_SEARCH_USER_RANK, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (keys == 0 || n != 16 * keys) return ERR_FAILED;
    for (size_t i = 0; i < keys; ++i, p += 16)
        results.push_back(SPointSearchRankResult{getI32(p), getI32(p + 4), getI32(p + 8), getI32(p + 12)});
    return ERR_SUCCESS;
}

int CCmdManager::DecodeSearchRank(const uint8_t* answer, size_t length, uint32_t cmd,
                                  std::vector<SRankEntry>& results) {
    const uint8_t* p;
    size_t n;
    if (cmd != CMD_SEARCH_MULTI_POINTS && cmd != CMD_SEARCH_NEARBY && cmd != CMD_SEARCH_MY_POSITION) return ERR_FAILED;
    if (!openAnswer(answer, length, cmd, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (n % kRankEntrySize != 0) return ERR_FAILED;
    results.reserve(results.size() + n / kRankEntrySize);
    for (size_t i = 0; i < n; i += kRankEntrySize) results.push_back(readEntry(p + i));
    return ERR_SUCCESS;
}

int CCmdManager::DecodeGiftRequest(const uint8_t* answer, size_t length, SGiftReply& reply) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_GIFT_REQUEST, p, n)) return ERR_FAILED;
    if (n == 1) {
        reply.value = code(p);
        reply.size = 0;
        reply.text.clear();
        return code(p);
    }
    if (n < 8) return ERR_FAILED;
    int32_t size = getI32(p + 4);
    if (size < 0 || static_cast<size_t>(size) > n - 8) return ERR_FAILED;
    reply.value = getI32(p);
    reply.size = size;
    reply.text = getText(p + 8, static_cast<size_t>(size));  // stops at the NUL, never past the size
    return ERR_SUCCESS;
}

int CCmdManager::DecodeGiftConfirm(const uint8_t* answer, size_t length) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_GIFT_CONFIRM, p, n) || n != 1) return ERR_FAILED;
    return code(p);
}

int CCmdManager::DecodeChaptRequest(const uint8_t* answer, size_t length, std::vector<SChaptID>& ids) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_CHAPT_REQUEST, p, n)) return ERR_FAILED;
    if (n < 4 || n % 4 != 0) return ERR_FAILED;
    int32_t count = getI32(p);
    if (count < 0 || static_cast<size_t>(count) > (n - 4) / 4) return ERR_FAILED;
    for (int32_t i = 0; i < count; ++i) ids.push_back(splitChapter(getI32(p + 4 + 4 * i)));
    return ERR_SUCCESS;
}

int CCmdManager::DecodeChaptURL(const uint8_t* answer, size_t length, SChaptURLResult& result) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_CHAPT_URL, p, n) || n < 20) return ERR_FAILED;
    int64_t l1 = getI32(p + 8), l2 = getI32(p + 12), l3 = getI32(p + 16);
    if (l1 < 0 || l2 < 0 || l3 < 0 || 20 + l1 + l2 + l3 != static_cast<int64_t>(n)) return ERR_FAILED;
    const uint8_t* t = p + 20;
    result.flag = getI32(p) != 0;
    result.value = getI32(p + 4);
    result.text1 = getText(t, static_cast<size_t>(l1));
    result.text2 = getText(t + l1, static_cast<size_t>(l2));
    result.text3 = getText(t + l1 + l2, static_cast<size_t>(l3));
    return ERR_SUCCESS;
}

int CCmdManager::DecodeSearchRankOnce(const uint8_t* answer, size_t length, SRankResult& result) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_SEARCH_RANK_ONCE, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (n != 12) return ERR_FAILED;
    for (int i = 0; i < 3; ++i) result.counts[i] = getI32(p + 4 * i);
    return ERR_SUCCESS;
}

int CCmdManager::DecodeFixReferee(const uint8_t* answer, size_t length, SFixRefereeResult& result) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_FIX_REFEREE, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (n == 0 || n % 4 != 0) return ERR_FAILED;
    result.result = getI32(p);
    return ERR_SUCCESS;
}

int CCmdManager::DecodeSearchReferee(const uint8_t* answer, size_t length, SSearchRefereeResult& result) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_SEARCH_REFEREE, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (n == 0 || n % 4 != 0) return ERR_FAILED;
    result.count = getI32(p);
    return ERR_SUCCESS;
}

int CCmdManager::DecodeUserKey(const uint8_t* answer, size_t length, SUserKeyResult& result) {
    const uint8_t* p;
    size_t n;
    if (!openAnswer(answer, length, CMD_USER_KEY, p, n)) return ERR_FAILED;
    if (n == 1) return code(p);
    if (n != 4 && n != 4 + kUserKeySize) return ERR_FAILED;
    int32_t flag = getI32(p);
    if (flag <= 0) return ERR_FAILED;
    result.gameFlag = flag;
    result.key.known = n != 4;
    if (result.key.known) std::memcpy(result.key.bytes, p + 4, kUserKeySize);
    return ERR_SUCCESS;
}

// ---- operations ----

int CCmdManager::CreateUser(const SUserCreateParam& param) {
    std::string msg = BuildCreateUser(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return 0;
    return DecodeCreateUser(ans.data(), ans.size());
}

int CCmdManager::ModifyUserName(const SUserInfo& info) {
    std::string msg = BuildModifyUserName(info);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeEditUserName(ans.data(), ans.size());
}

int CCmdManager::SetMissionPoints(const SPointSetParam& param, std::vector<eErrCode>& codes) {
    if (param.points.empty()) return ERR_INVALID;
    std::string msg = BuildSetMissionPoints(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSetMissionPoints(ans.data(), ans.size(), param.points.size(), codes);
}

int CCmdManager::SearchRankOnce(const SRankParam& param, SRankResult& result) {
    std::string msg = BuildSearchRankOnce(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchRankOnce(ans.data(), ans.size(), result);
}

int CCmdManager::SearchUserRank(const SPointSearchRankParam& param, std::vector<SPointSearchRankResult>& results) {
    if (param.keys.empty()) return ERR_INVALID;
    std::string msg = BuildSearchUserRank(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchUserRank(ans.data(), ans.size(), param.keys.size(), results);
}

int CCmdManager::SearchMultiPoints(const SPointSearchNtoMParam& param, std::vector<SPointSearchNtoMResult>& results) {
    std::string msg = BuildSearchMultiPoints(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchRank(ans.data(), ans.size(), CMD_SEARCH_MULTI_POINTS, results);
}

int CCmdManager::SearchUserNearByPoints(const SPointSearchNearByParam& param,
                                        std::vector<SPointSearchNearByResult>& results) {
    if (param.count % 2 == 0) return ERR_INVALID;
    std::string msg = BuildSearchNearBy(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchRank(ans.data(), ans.size(), CMD_SEARCH_NEARBY, results);
}

int CCmdManager::GiftRequest(const SGiftParam& param, SGiftReply& reply) {
    std::string msg = BuildGift(CMD_GIFT_REQUEST, param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeGiftRequest(ans.data(), ans.size(), reply);
}

int CCmdManager::GiftConfirm(const SGiftParam& param) {
    std::string msg = BuildGift(CMD_GIFT_CONFIRM, param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeGiftConfirm(ans.data(), ans.size());
}

int CCmdManager::ChaptRequest(const SChaptReqParam& param, std::vector<SChaptID>& ids) {
    std::string msg = BuildChaptRequest(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeChaptRequest(ans.data(), ans.size(), ids);
}

int CCmdManager::ChaptURL(const SChaptURLParam& param, SChaptURLResult& result) {
    std::string msg = BuildChaptURL(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeChaptURL(ans.data(), ans.size(), result);
}

int CCmdManager::SearchMyPostion(const SPointSearchMyPostion& param,
                                 std::vector<SPointSearchMyPostionResult>& results) {
    std::string msg = BuildSearchMyPostion(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchRank(ans.data(), ans.size(), CMD_SEARCH_MY_POSITION, results);
}

int CCmdManager::FixReferee(const SFixReferee& param, SFixRefereeResult& result) {
    std::string msg = BuildFixReferee(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeFixReferee(ans.data(), ans.size(), result);
}

int CCmdManager::SearchReferee(const SSearchReferee& param, SSearchRefereeResult& result) {
    std::string msg = BuildSearchReferee(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeSearchReferee(ans.data(), ans.size(), result);
}

int CCmdManager::UserKey(const SUserCreateParam& param, SUserKeyResult& result) {
    std::string msg = BuildUserKey(param);
    std::vector<uint8_t> ans;
    if (!CmdSender(msg, ans)) return ERR_FAILED;
    return DecodeUserKey(ans.data(), ans.size(), result);
}
