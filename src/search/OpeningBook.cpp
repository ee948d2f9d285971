#include "search/OpeningBook.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/LittleEndian.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

int CompareBook(const void* a, const void* b) {
    uint32_t la = static_cast<const BookItem*>(a)->lock;
    uint32_t lb = static_cast<const BookItem*>(b)->lock;
    return la > lb ? 1 : (la < lb ? -1 : 0);
}

int loadBookRecords(const uint8_t* data, size_t size, BookItem* table) {
    if (data == nullptr || size == 0) {
        QE_LOGW("LoadBook: book is empty");
        return 0;
    }
    if (size % sizeof(BookItem) != 0) {
        QE_LOGW("LoadBook: book size %zu is not a multiple of 8, tail ignored", size);
    }
    size_t records = size / sizeof(BookItem);
    if (records > static_cast<size_t>(BOOK_SIZE)) {
        QE_LOGW("LoadBook: %zu records, only the first %d used", records, BOOK_SIZE);
        records = BOOK_SIZE;
    }
    for (size_t i = 0; i < records; ++i) {
        const uint8_t* p = data + i * sizeof(BookItem);
        BookItem& item = table[i];
        item.lock = qe::le::u32(p);
        item.mv = qe::le::u16(p + 4);
        item.weight = qe::le::u16(p + 6);
    }
    int count = static_cast<int>(records);
    auto byLock = [](const BookItem& a, const BookItem& b) { return a.lock < b.lock; };
    if (!std::is_sorted(table, table + count, byLock)) {
        QE_LOGW("LoadBook: book records are not sorted, sorting %d records", count);
        std::stable_sort(table, table + count, byLock);
    }
    return count;
}

int findBookLock(const BookItem* table, int size, uint32_t lock) {
    const BookItem* end = table + size;
    const BookItem* it =
        std::lower_bound(table, end, lock, [](const BookItem& item, uint32_t l) { return item.lock < l; });
    if (it == end || it->lock != lock) return -1;
    return static_cast<int>(it - table);
}

bool bookSquareOnBoard(int sq) {
    int row = sq >> 4, col = sq & 15;
    return row >= 3 && row <= 12 && col >= 3 && col <= 11;
}

void findBookBesideBinary() {
    qe::FileUtils& files = qe::FileUtils::getInstance();
    if (files.isFileExist("BOOK.DAT")) return;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    std::filesystem::path root = exe.parent_path().parent_path().parent_path() / "resources";
    if (std::filesystem::exists(root / "BOOK.DAT", ec)) files.setResourceRoot(root.string());
}
