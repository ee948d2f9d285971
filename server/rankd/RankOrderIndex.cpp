#include "server/rankd/RankOrderIndex.h"

#include <algorithm>

namespace rankd {

void RankOrderIndex::append(const RankSlot& s) {
    // Blocks grow as they fill: a key with a handful of entries costs a handful of slots.
    if (m_blocks.empty() || m_blocks.back().size() >= kBlock) m_blocks.emplace_back();
    m_blocks.back().push_back(s);
    ++m_size;
}

size_t RankOrderIndex::blockFor(const RankSlot& s) const {
    auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), s,
                               [](const std::vector<RankSlot>& b, const RankSlot& v) { return b.back() < v; });
    return static_cast<size_t>(it - m_blocks.begin());
}

void RankOrderIndex::insert(const RankSlot& s) {
    if (m_blocks.empty()) {
        append(s);
        return;
    }
    size_t b = std::min(blockFor(s), m_blocks.size() - 1);
    std::vector<RankSlot>& block = m_blocks[b];
    block.insert(std::lower_bound(block.begin(), block.end(), s), s);
    ++m_size;
    if (block.size() >= 2 * kBlock) {
        std::vector<RankSlot> upper(block.begin() + kBlock, block.end());
        block.resize(kBlock);
        block.shrink_to_fit();
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    }
}

bool RankOrderIndex::erase(const RankSlot& s) {
    size_t b = blockFor(s);
    if (b == m_blocks.size()) return false;
    std::vector<RankSlot>& block = m_blocks[b];
    auto it = std::lower_bound(block.begin(), block.end(), s);
    if (it == block.end() || !(*it == s)) return false;
    block.erase(it);
    --m_size;
    if (block.empty()) m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
    return true;
}

template <class Less>
int64_t RankOrderIndex::countWhere(Less less) const {
    // Blocks are sorted and so is each block: whole blocks below, then one partial block.
    int64_t n = 0;
    for (const std::vector<RankSlot>& block : m_blocks) {
        if (less(block.back())) {
            n += static_cast<int64_t>(block.size());
            continue;
        }
        n += std::partition_point(block.begin(), block.end(), less) - block.begin();
        break;
    }
    return n;
}

int64_t RankOrderIndex::before(const RankSlot& s) const {
    return countWhere([&s](const RankSlot& v) { return v < s; });
}

int64_t RankOrderIndex::below(int64_t score) const {
    return countWhere([score](const RankSlot& v) { return v.score < score; });
}

int64_t RankOrderIndex::atMost(int64_t score) const {
    return countWhere([score](const RankSlot& v) { return v.score <= score; });
}

bool RankOrderIndex::at(int64_t position, RankSlot& out) const {
    if (position < 0 || position >= m_size) return false;
    for (const std::vector<RankSlot>& block : m_blocks) {
        if (position < static_cast<int64_t>(block.size())) {
            out = block[static_cast<size_t>(position)];
            return true;
        }
        position -= static_cast<int64_t>(block.size());
    }
    return false;
}

}  // namespace rankd
