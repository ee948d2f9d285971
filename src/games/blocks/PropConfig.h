#pragma once
// How often the add-a-cell and remove-a-cell props were used in the running block-placing game,
// kept in "PropConfig.dat" (one 64-byte record: addCell, delCell as little-endian int32, the
// rest zero) so a relaunch mid-game keeps the limits. Interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CFileRD;

class PropConfig {
public:
    static constexpr int kRecordLength = 64;
    using Record = std::array<uint8_t, kRecordLength>;

    static PropConfig* instance();
    // Drops the instance so the next instance() reads the file again, as a relaunch does.
    static void resetInstance();
    ~PropConfig();

    int getAddCell() const { return addCell_; }
    int getDelCell() const { return delCell_; }
    // Each writes the record when the value changes.
    void setAddCell(int n);
    void setDelCell(int n);

    static Record encode(int addCell, int delCell);
    // False (values untouched) for a record of another length.
    static bool decode(std::span<const uint8_t> bytes, int& addCell, int& delCell);

private:
    PropConfig();
    void store();

    std::unique_ptr<CFileRD> file_;
    int addCell_ = 0;
    int delCell_ = 0;
};
