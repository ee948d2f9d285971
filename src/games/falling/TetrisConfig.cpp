#include "games/falling/TetrisConfig.h"

#include "engine/core/Log.h"
#include "persistence/CFileRD.h"

namespace {

std::unique_ptr<TetrisConfig>& slot() {
    static std::unique_ptr<TetrisConfig> s;
    return s;
}

}  // namespace

TetrisConfig* TetrisConfig::instance() {
    if (!slot()) slot().reset(new TetrisConfig());
    return slot().get();
}

void TetrisConfig::resetInstance() { slot().reset(); }

TetrisConfig::~TetrisConfig() = default;

TetrisConfig::TetrisConfig() : file_(std::make_unique<CFileRD>("TetrisConfig.dat")) {
    char* buf = nullptr;
    int len = 0;
    const bool ok = file_->Read(buf, len);
    if (len != 0 && (!ok || !TetrisConfigRecord::decode({reinterpret_cast<const uint8_t*>(buf), size_t(len)}, rec_)))
        QE_LOGW("TetrisConfig.dat: record of %d bytes ignored, default settings", len);
    if (buf) CFileRD::ReleaseBuff(buf);
}

void TetrisConfig::set(int& field, int v) {
    if (field == v) return;
    field = v;
    const auto bytes = rec_.encode();
    // In the background: a new best is written in the middle of play.
    file_->Write_v2(bytes.data(), TetrisConfigRecord::kLength, false);
}

void TetrisConfig::setPlayMode(int v) { set(rec_.playMode, v); }
void TetrisConfig::setSoundState(int v) { set(rec_.soundState, v); }
void TetrisConfig::setForecast(int v) { set(rec_.forecast, v); }
void TetrisConfig::setBestScore(int v) { set(rec_.bestScore, v); }
