#include "search/LevelTable.h"

#include "search/SearchEngineMaster.h"
#include "search/SearchEngineWs.h"
#include "search/SearchEngineWsAD.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchEngineWsSP.h"

std::unique_ptr<SearchEngineWsMD> createSearchEngine(int level) {
    if (!isEngineLevel(level)) return nullptr;
    switch (kLevelTable[level].kind) {
        case SearchKind::Plain: return std::make_unique<SearchEngineWs>(level);
        case SearchKind::NullMove: return std::make_unique<SearchEngineWsMD>(level);
        case SearchKind::Hash: return std::make_unique<SearchEngineWsAD>(level);
        case SearchKind::Pvs: return std::make_unique<SearchEngineWsSP>(level);
        case SearchKind::Master: return std::make_unique<SearchEngineMaster>(level);
    }
    return nullptr;
}
