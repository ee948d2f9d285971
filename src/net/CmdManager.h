#pragma once
// The ranking requests. Each operation builds one message, sends it over a fresh connection
// (VELClient) and parses the answer with its Decode* function. Every call blocks its thread.
// Failures are result codes (eErrCode); list results are appended to the caller's vectors only
// when the whole answer parsed, so a failure leaves them exactly as they were.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/NetProtocol.h"

class ICmdManager {
public:
    // The single CCmdManager, created on first use; null when `host` is empty.
    static ICmdManager* GetInterfaceInstance(const std::string& host, uint16_t port);
    static void DestroyInstance();

    virtual ~ICmdManager() = default;
    // Returns the new game flag, or 0.
    virtual int CreateUser(const SUserCreateParam& param) = 0;
    virtual int ModifyUserName(const SUserInfo& info) = 0;
    virtual int SetMissionPoints(const SPointSetParam& param, std::vector<eErrCode>& codes) = 0;
    virtual int SearchRankOnce(const SRankParam& param, SRankResult& result) = 0;
    virtual int SearchUserRank(const SPointSearchRankParam& param, std::vector<SPointSearchRankResult>& results) = 0;
    virtual int SearchMultiPoints(const SPointSearchNtoMParam& param, std::vector<SPointSearchNtoMResult>& results) = 0;
    virtual int SearchUserNearByPoints(const SPointSearchNearByParam& param,
                                       std::vector<SPointSearchNearByResult>& results) = 0;
    virtual int GiftRequest(const SGiftParam& param, SGiftReply& reply) = 0;
    virtual int GiftConfirm(const SGiftParam& param) = 0;
    virtual int ChaptRequest(const SChaptReqParam& param, std::vector<SChaptID>& ids) = 0;
    virtual int ChaptURL(const SChaptURLParam& param, SChaptURLResult& result) = 0;
    virtual int SearchMyPostion(const SPointSearchMyPostion& param,
                                std::vector<SPointSearchMyPostionResult>& results) = 0;
    virtual int FixReferee(const SFixReferee& param, SFixRefereeResult& result) = 0;
    virtual int SearchReferee(const SSearchReferee& param, SSearchRefereeResult& result) = 0;
    // The device's game flag (created when missing) and, the first time, its key. 0 on success.
    virtual int UserKey(const SUserCreateParam& param, SUserKeyResult& result) = 0;
};

class CCmdManager : public ICmdManager {
public:
    CCmdManager() = default;
    ~CCmdManager() override;
    // False when `host` is empty; otherwise starts the socket layer.
    bool init(const std::string& host, uint16_t port);
    void clear();
    static void DestroyInstance();

    int CreateUser(const SUserCreateParam& param) override;
    int ModifyUserName(const SUserInfo& info) override;
    int SetMissionPoints(const SPointSetParam& param, std::vector<eErrCode>& codes) override;
    int SearchRankOnce(const SRankParam& param, SRankResult& result) override;
    int SearchUserRank(const SPointSearchRankParam& param, std::vector<SPointSearchRankResult>& results) override;
    int SearchMultiPoints(const SPointSearchNtoMParam& param, std::vector<SPointSearchNtoMResult>& results) override;
    int SearchUserNearByPoints(const SPointSearchNearByParam& param,
                               std::vector<SPointSearchNearByResult>& results) override;
    int GiftRequest(const SGiftParam& param, SGiftReply& reply) override;
    int GiftConfirm(const SGiftParam& param) override;
    int ChaptRequest(const SChaptReqParam& param, std::vector<SChaptID>& ids) override;
    int ChaptURL(const SChaptURLParam& param, SChaptURLResult& result) override;
    int SearchMyPostion(const SPointSearchMyPostion& param, std::vector<SPointSearchMyPostionResult>& results) override;
    int FixReferee(const SFixReferee& param, SFixRefereeResult& result) override;
    int SearchReferee(const SSearchReferee& param, SSearchRefereeResult& result) override;
    int UserKey(const SUserCreateParam& param, SUserKeyResult& result) override;

    // One send-and-receive on a fresh connection; true when an answer arrived.
    bool CmdSender(std::string& message, std::vector<uint8_t>& answer);

    // Request builders (header included), shared with the tools and the tests.
    static std::string BuildCreateUser(const SUserCreateParam& p);
    static std::string BuildModifyUserName(const SUserInfo& p);
    static std::string BuildSetMissionPoints(const SPointSetParam& p);
    static std::string BuildSearchUserRank(const SPointSearchRankParam& p);
    static std::string BuildSearchMultiPoints(const SPointSearchNtoMParam& p);
    static std::string BuildSearchNearBy(const SPointSearchNearByParam& p);
    static std::string BuildGift(uint32_t cmd, const SGiftParam& p);
    static std::string BuildChaptRequest(const SChaptReqParam& p);
    static std::string BuildChaptURL(const SChaptURLParam& p);
    static std::string BuildSearchRankOnce(const SRankParam& p);
    static std::string BuildSearchMyPostion(const SPointSearchMyPostion& p);
    static std::string BuildFixReferee(const SFixReferee& p);
    static std::string BuildSearchReferee(const SSearchReferee& p);
    static std::string BuildUserKey(const SUserCreateParam& p);

    // Answer parsers: `answer` is the whole unscrambled body (header and payload). They never
    // read past `length`, and touch their outputs only on success (result 0).
    static int DecodeCreateUser(const uint8_t* answer, size_t length);  // the flag, or 0
    static int DecodeEditUserName(const uint8_t* answer, size_t length);
    static int DecodeSetMissionPoints(const uint8_t* answer, size_t length, size_t sent, std::vector<eErrCode>& codes);
    static int DecodeSearchUserRank(const uint8_t* answer, size_t length, size_t keys,
                                    std::vector<SPointSearchRankResult>& results);
    // Commands 5, 6 and 12 share the rank-entry list.
    static int DecodeSearchRank(const uint8_t* answer, size_t length, uint32_t cmd, std::vector<SRankEntry>& results);
    static int DecodeGiftRequest(const uint8_t* answer, size_t length, SGiftReply& reply);
    static int DecodeGiftConfirm(const uint8_t* answer, size_t length);
    static int DecodeChaptRequest(const uint8_t* answer, size_t length, std::vector<SChaptID>& ids);
    static int DecodeChaptURL(const uint8_t* answer, size_t length, SChaptURLResult& result);
    static int DecodeSearchRankOnce(const uint8_t* answer, size_t length, SRankResult& result);
    static int DecodeFixReferee(const uint8_t* answer, size_t length, SFixRefereeResult& result);
    static int DecodeSearchReferee(const uint8_t* answer, size_t length, SSearchRefereeResult& result);
    static int DecodeUserKey(const uint8_t* answer, size_t length, SUserKeyResult& result);

    const std::string& host() const { return m_host; }
    uint16_t port() const { return m_port; }

private:
    std::string m_host;
    uint16_t m_port = 0;
    bool m_started = false;
};
