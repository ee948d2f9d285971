#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Utf8.h"

namespace qe {
namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
    size_t length;
};

TEST(Utf8, LengthAndValidity) {
    const Utf8Case cases[] = {
        {"empty", "", true, 0},
        {"ascii", "abc", true, 3},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", true, 2},
        {"mixed 4-byte", "a\xF0\x9F\x98\x80z", true, 3},
        {"lone continuation", "a\x80z", false, 3},
        {"truncated sequence", "\xE4\xB8", false, 2},
        {"overlong slash", "\xC0\xAF", false, 2},
        {"surrogate", "\xED\xA0\x80", false, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::validate(c.text), c.valid) << c.name;
        EXPECT_EQ(utf8::length(c.text), c.length) << c.name;
        std::u32string out;
        EXPECT_EQ(utf8::decode(c.text, out), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(out.size(), c.length) << c.name;
            EXPECT_EQ(utf8::encode(out), c.text) << c.name;
        }
    }
}

TEST(Utf8, TruncateNeverSplitsASequence) {
    const std::string s =
        "\xE4\xB8\xAD"
        "a"
        "\xF0\x9F\x98\x80"
        "b";
    EXPECT_EQ(utf8::truncate(s, 0), "");
    EXPECT_EQ(utf8::truncate(s, 1), "\xE4\xB8\xAD");
    EXPECT_EQ(utf8::truncate(s, 3),
              "\xE4\xB8\xAD"
              "a"
              "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::truncate(s, 99), s);
    EXPECT_EQ(utf8::dropLast(s),
              "\xE4\xB8\xAD"
              "a"
              "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::dropLast(""), "");
    // Invalid bytes count as one code point each and are kept intact.
    EXPECT_EQ(utf8::truncate("\x80\x80x", 2), "\x80\x80");
    EXPECT_EQ(utf8::decodeLenient("a\xFF"), (std::u32string{U'a', 0xFFFD}));
}

class Counted : public Ref {
public:
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    bool init() { return true; }

private:
    int* deaths_;
};

TEST(Ref, AutoreleasePoolDropsUnretainedObjects) {
    int deaths = 0;
    auto* kept = new Counted(&deaths);
    kept->autorelease();
    kept->retain();
    auto* dropped = new Counted(&deaths);
    dropped->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(dropped));
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    int deaths = 0;
    {
        RefPtr<Counted> a(new Counted(&deaths));  // 2 refs: creator + RefPtr
        a->release();                             // creator's reference given up
        EXPECT_EQ(a->getReferenceCount(), 1u);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        c = nullptr;
        EXPECT_EQ(a->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Geometry, TransformsRoundTrip) {
    AffineTransform t = concat(concat(AffineTransform::scaling(2, 3), AffineTransform::rotationDeg(90)),
                               AffineTransform::translation(10, 20));
    // Clockwise 90 degrees with y up: (1, 0) -> (0, -1).
    Vec2 p = AffineTransform::rotationDeg(90).apply(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0.f, 1e-5f);
    EXPECT_NEAR(p.y, -1.f, 1e-5f);
    Vec2 q = t.inverted().apply(t.apply(Vec2(3, -4)));
    EXPECT_NEAR(q.x, 3.f, 1e-4f);
    EXPECT_NEAR(q.y, -4.f, 1e-4f);
    Rect box = AffineTransform::rotationDeg(45).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.size.width, 2.f * std::sqrt(2.f), 1e-4f);
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(11, 0, 5, 5)));
    EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
}

}  // namespace
}  // namespace qe

// Debug, sanitizer and fuzz builds stop on a broken invariant; release builds do not even
// evaluate the condition.
TEST(Assert, StopsOnlyWhereChecksAreOn) {
    int evaluated = 0;
    QE_ASSERT(++evaluated > 0);
#ifdef NDEBUG
    EXPECT_EQ(evaluated, 0);
    QE_ASSERT(evaluated == 1);
#else
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(QE_ASSERT(evaluated == 2), "assertion failed: evaluated == 2");
#endif
}
