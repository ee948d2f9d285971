#pragma once
// The ranked order of one ranking key in memory: (score, seq) pairs kept sorted in blocks of a
// few hundred, so that the position of an entry, the entry at a position and the number of
// entries below a score cost a walk over the block sizes and one binary search, not a walk
// over the entries. Not thread-safe: the owner locks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rankd {

struct RankSlot {
    int64_t score = 0;  // ascending is better
    int64_t seq = 0;    // earlier submission first among equal scores
    bool operator<(const RankSlot& o) const { return score != o.score ? score < o.score : seq < o.seq; }
    bool operator==(const RankSlot& o) const { return score == o.score && seq == o.seq; }
};

class RankOrderIndex {
public:
    // Slots in ranked order, appended (loading a key).
    void append(const RankSlot& s);
    void insert(const RankSlot& s);
    // False when the slot is not there.
    bool erase(const RankSlot& s);

    int64_t size() const { return m_size; }
    // Entries ranked before `s` (0-based position of `s` when it is there).
    int64_t before(const RankSlot& s) const;
    // Entries with a score below `score`, and with a score at most `score`.
    int64_t below(int64_t score) const;
    int64_t atMost(int64_t score) const;
    // The slot at 0-based `position`; false beyond the entries.
    bool at(int64_t position, RankSlot& out) const;

private:
    static constexpr size_t kBlock = 512;
    // First block whose last slot is not below `s` (blocks.size() when none).
    size_t blockFor(const RankSlot& s) const;
    template <class Less>
    int64_t countWhere(Less less) const;

    std::vector<std::vector<RankSlot>> m_blocks;
    int64_t m_size = 0;
};

}  // namespace rankd
