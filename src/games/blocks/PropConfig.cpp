#include "games/blocks/PropConfig.h"

#include "engine/core/Log.h"
#include "persistence/CFileRD.h"
#include "persistence/RecordCodec.h"

namespace {

std::unique_ptr<PropConfig>& slot() {
    static std::unique_ptr<PropConfig> s;
    return s;
}

}  // namespace

PropConfig* PropConfig::instance() {
    if (!slot()) slot().reset(new PropConfig());
    return slot().get();
}

void PropConfig::resetInstance() { slot().reset(); }

PropConfig::~PropConfig() = default;

PropConfig::PropConfig() : file_(std::make_unique<CFileRD>("PropConfig.dat")) {
    char* buf = nullptr;
    int len = 0;
    const bool ok = file_->Read(buf, len);
    if (len != 0 && (!ok || !decode({reinterpret_cast<const uint8_t*>(buf), size_t(len)}, addCell_, delCell_)))
        QE_LOGW("PropConfig.dat: record of %d bytes ignored, prop counters start at 0", len);
    if (buf) CFileRD::ReleaseBuff(buf);
}

PropConfig::Record PropConfig::encode(int addCell, int delCell) {
    Record r{};
    persistence::putI32(r.data(), addCell);
    persistence::putI32(r.data() + 4, delCell);
    return r;
}

bool PropConfig::decode(std::span<const uint8_t> bytes, int& addCell, int& delCell) {
    if (bytes.size() != kRecordLength) return false;
    addCell = persistence::getI32(bytes.data());
    delCell = persistence::getI32(bytes.data() + 4);
    return true;
}

void PropConfig::setAddCell(int n) {
    if (n == addCell_) return;
    addCell_ = n;
    store();
}

void PropConfig::setDelCell(int n) {
    if (n == delCell_) return;
    delCell_ = n;
    store();
}

void PropConfig::store() {
    const Record r = encode(addCell_, delCell_);
    file_->Write(r.data(), kRecordLength, false);
}
