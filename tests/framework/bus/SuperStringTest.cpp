// Tests of the chunked byte buffer: chunk filling, the size limit, reads and the failed state, peeking,
// searching and extracting. The value operators are tested in StreamTest.cpp.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"

namespace {

// n bytes that differ from their neighbours, so that a byte taken from the wrong place shows.
std::string Pattern(int n, int from = 0) {
    std::string bytes;
    for (int i = from; i < from + n; ++i) bytes += static_cast<char>('A' + i % 53);
    return bytes;
}

void AppendAll(SuperString& buffer, const std::string& bytes) {
    ASSERT_TRUE(buffer.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
}

TEST(SuperStringTest, AppendKeepsEveryByteAcrossChunkBorders) {
    SuperString buffer;
    const std::string bytes = Pattern(250) + std::string("\0\x01\xff", 3);
    AppendAll(buffer, bytes.substr(0, 99));
    AppendAll(buffer, bytes.substr(99));
    EXPECT_EQ(buffer.GetLength(), 253);
    EXPECT_EQ(buffer.Bytes(), bytes);
}

TEST(SuperStringTest, AppendWithCountZeroTakesTextUpToItsTerminator) {
    SuperString buffer;
    EXPECT_TRUE(buffer.Append("abc\0def", 0));
    EXPECT_EQ(buffer.Bytes(), "abc");
}

TEST(SuperStringTest, AppendRefusesBadArguments) {
    SuperString buffer;
    EXPECT_FALSE(buffer.Append(nullptr, 3));
    EXPECT_FALSE(buffer.Append("abc", -1));
    EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(SuperStringTest, ChunkHoldsAtMostItsCapacityAndAZero) {
    const std::string text = Pattern(150);
    Chunk whole(text.c_str(), 0, 0);
    EXPECT_EQ(whole.length, Chunk::kCapacity);
    EXPECT_EQ(std::string(whole.data), text.substr(0, 100));
    Chunk part("abcdef", 7, 3);
    EXPECT_EQ(part.length, 3);
    EXPECT_EQ(part.tag, 7);
    EXPECT_STREQ(part.data, "abc");
}

TEST(SuperStringTest, AWriterPastTheLimitFailsAndKeepsEveryByteItWrote) {
    // The values of a record written one by one into a buffer of the default limit.
    SuperString record;
    std::string written;
    for (int i = 0; i < 100000 && !record.Failed(); ++i) {
        const auto byte = static_cast<uint8_t>(i * 7);
        WriteUnsignedChar(record, byte);
        if (!record.Failed()) written += static_cast<char>(byte);
    }
    EXPECT_TRUE(record.Failed());
    EXPECT_EQ(record.GetLength(), SuperString::kDefaultSizeLimit);
    EXPECT_EQ(record.Bytes(), written);
    EXPECT_EQ(record.Bytes().substr(0, 3), std::string("\0\x07\x0e", 3));
}

TEST(SuperStringTest, AppendPastTheLimitAppendsNothingAndFailsTheBuffer) {
    SuperString buffer(150);
    const std::string bytes = Pattern(200);
    AppendAll(buffer, bytes.substr(0, 120));
    char head[20];
    ASSERT_TRUE(buffer.Read(head, 20));

    // The unread bytes of a receive buffer stay where they are; the buffer fails.
    EXPECT_FALSE(buffer.Append(bytes.data() + 120, 31));
    EXPECT_TRUE(buffer.Failed());
    EXPECT_EQ(buffer.Bytes(), bytes.substr(0, 120));
    EXPECT_EQ(buffer.GetReadPosition(), 20);

    // Up to the limit exactly is still room.
    buffer.ClearFailed();
    AppendAll(buffer, bytes.substr(120, 30));
    EXPECT_EQ(buffer.GetLength(), 150);
    EXPECT_FALSE(buffer.Failed());
    EXPECT_FALSE(buffer.Append("x", 1));
    EXPECT_EQ(buffer.Bytes(), bytes.substr(0, 150));
}

TEST(SuperStringTest, ReadAcrossChunksAdvancesTheReadPosition) {
    SuperString buffer;
    const std::string bytes = Pattern(230);
    AppendAll(buffer, bytes);
    std::string first(95, '\0');
    std::string second(120, '\0');
    ASSERT_TRUE(buffer.Read(first.data(), 95));
    ASSERT_TRUE(buffer.Read(second.data(), 120));
    EXPECT_EQ(first, bytes.substr(0, 95));
    EXPECT_EQ(second, bytes.substr(95, 120));
    EXPECT_EQ(buffer.GetReadPosition(), 215);
}

TEST(SuperStringTest, ReadsFollowTheBytesWhateverMovedTheReadPositionOrTheChain) {
    // Reading goes on from where the last copy ended; every other move must leave later reads right.
    SuperString buffer;
    const std::string bytes = Pattern(700);
    AppendAll(buffer, bytes.substr(0, 100));  // the read ends exactly at a chunk border
    std::string got(100, '\0');
    ASSERT_TRUE(buffer.Read(got.data(), 100));
    AppendAll(buffer, bytes.substr(100, 250));  // chunks added behind the position
    auto next = [&buffer](int32_t n) {
        std::string part(static_cast<size_t>(n), '\0');
        EXPECT_TRUE(buffer.Read(part.data(), n));
        return part;
    };
    EXPECT_EQ(next(3), bytes.substr(100, 3));
    buffer.SetReadPosition(250);
    EXPECT_EQ(next(10), bytes.substr(250, 10));
    buffer.SetReadPosition(40);  // back before the chunk read last
    EXPECT_EQ(next(70), bytes.substr(40, 70));
    char peeked[6];
    ASSERT_EQ(buffer.Peek(peeked, 5, 5), 5);  // a look at the front between reads
    EXPECT_EQ(next(5), bytes.substr(110, 5));

    std::string front;
    AppendAll(buffer, "|" + bytes.substr(351, 349));
    ASSERT_EQ(buffer.ExtractUntil(front, '|'), 350);  // whole chunks in front of the position go
    EXPECT_EQ(buffer.GetReadPosition(), 0);
    EXPECT_EQ(next(200), bytes.substr(351, 200));

    ASSERT_EQ(buffer.ExtractUntil(front, bytes[380]), 29);  // the first chunk is shortened in place
    EXPECT_EQ(buffer.GetReadPosition(), 170);
    EXPECT_EQ(next(10), bytes.substr(551, 10));

    buffer.Clear();
    AppendAll(buffer, "fresh");
    EXPECT_EQ(next(5), "fresh");
}

TEST(SuperStringTest, ReadPastTheEndFailsCopiesNothingAndStaysFailed) {
    SuperString buffer;
    AppendAll(buffer, "abc");
    char dest[4] = {'w', 'x', 'y', 'z'};
    EXPECT_FALSE(buffer.Read(dest, 4));
    EXPECT_TRUE(buffer.Failed());
    EXPECT_EQ(std::string(dest, 4), "wxyz");
    EXPECT_EQ(buffer.GetReadPosition(), 0);
    // Sticky: a read that would fit copies nothing while the buffer is failed.
    EXPECT_FALSE(buffer.Read(dest, 1));
    EXPECT_EQ(dest[0], 'w');

    buffer.ClearFailed();
    ASSERT_TRUE(buffer.Read(dest, 3));
    EXPECT_EQ(std::string(dest, 3), "abc");
    // The position rests at the end: a further read gets nothing, not the last byte again.
    EXPECT_EQ(buffer.GetReadPosition(), 3);
    dest[0] = '?';
    EXPECT_FALSE(buffer.Read(dest, 1));
    EXPECT_EQ(dest[0], '?');
    EXPECT_EQ(buffer.GetReadPosition(), 3);
}

TEST(SuperStringTest, ReadingAnEmptyBufferIsHarmless) {
    SuperString buffer;
    EXPECT_TRUE(buffer.Read(nullptr, 0));
    EXPECT_FALSE(buffer.Failed());
    char c = 'q';
    EXPECT_FALSE(buffer.Read(&c, 1));
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(buffer.GetReadPosition(), 0);
}

TEST(SuperStringTest, BadReadArgumentsFailTheBuffer) {
    SuperString buffer;
    AppendAll(buffer, "abc");
    char c;
    EXPECT_FALSE(buffer.Read(&c, -1));
    EXPECT_TRUE(buffer.Failed());
    buffer.ClearFailed();
    EXPECT_FALSE(buffer.Read(nullptr, 1));
    EXPECT_TRUE(buffer.Failed());
}

TEST(SuperStringTest, SetReadPositionStaysWithinTheData) {
    SuperString buffer;
    AppendAll(buffer, "abcdef");
    buffer.SetReadPosition(4);
    char c;
    ASSERT_TRUE(buffer.Read(&c, 1));
    EXPECT_EQ(c, 'e');
    buffer.SetReadPosition(-5);
    EXPECT_EQ(buffer.GetReadPosition(), 0);
    buffer.SetReadPosition(1000);
    EXPECT_EQ(buffer.GetReadPosition(), 6);
}

TEST(SuperStringTest, ClearStartsAgainEmptyAndNotFailed) {
    SuperString buffer;
    AppendAll(buffer, Pattern(300));
    char c;
    buffer.SetReadPosition(buffer.GetLength());
    buffer.Read(&c, 1);
    ASSERT_TRUE(buffer.Failed());
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetReadPosition(), 0);
    EXPECT_FALSE(buffer.Failed());
    AppendAll(buffer, "xy");
    EXPECT_EQ(buffer.Bytes(), "xy");
}

TEST(SuperStringTest, PeekCopiesWithoutMovingAndTerminates) {
    SuperString buffer;
    const std::string bytes = Pattern(150);
    AppendAll(buffer, bytes);
    char dest[11];
    EXPECT_EQ(buffer.Peek(dest, 95, 10), 10);
    EXPECT_EQ(std::string(dest), bytes.substr(95, 10));
    EXPECT_EQ(buffer.GetReadPosition(), 0);

    // Past the end of the data the destination is zeros.
    char tail[11];
    std::fill(std::begin(tail), std::end(tail), 'z');
    EXPECT_EQ(buffer.Peek(tail, 145, 10), 5);
    EXPECT_EQ(std::string(tail, 11), bytes.substr(145) + std::string(6, '\0'));
}

TEST(SuperStringTest, PeekOutsideTheDataLeavesTheDestinationAsItWas) {
    SuperString buffer;
    AppendAll(buffer, "abc");
    for (int32_t position : {3, 4, -1}) {
        char dest[3] = {'k', 'l', 'm'};
        EXPECT_EQ(buffer.Peek(dest, position, 2), 0) << position;
        EXPECT_EQ(std::string(dest, 3), "klm") << position;
    }
}

TEST(SuperStringTest, FindCharCountsZeroBytesLikeAnyOther) {
    SuperString buffer;
    AppendAll(buffer, std::string("ab\0cd", 5) + Pattern(100) + "#");
    EXPECT_EQ(buffer.FindChar('c'), 3);
    EXPECT_EQ(buffer.FindChar('#'), 105);
    EXPECT_EQ(buffer.FindChar('~'), -1);
}

TEST(SuperStringTest, FindIsCaseInsensitiveAndLimitedToFortyCharacters) {
    struct Case {
        std::string held;
        std::string text;
        int32_t expected;
    };
    const std::string forty(40, 'q');
    const Case cases[] = {
        {"xxabc", "ABC", 2},
        {"xxAbC", "aBc", 2},
        {"xxabc", "abd", -1},
        {"xxabc", std::string(41, 'a'), -2},
        {std::string(98, '.') + "Hello there", "hello", 98},  // across the first chunk border
        {std::string(150, '.') + forty, forty, 150},
        {std::string("a\0b", 3) + "needle", "needle", 3},  // a zero byte does not end the search
    };
    for (const Case& c : cases) {
        SuperString buffer;
        AppendAll(buffer, c.held);
        EXPECT_EQ(buffer.Find(c.text), c.expected) << c.text;
    }
}

TEST(SuperStringTest, FindMatchesAcrossAShortFirstChunk) {
    // Extracting leaves a first chunk of 2 bytes, so a 40-character text can cross two chunk borders.
    SuperString buffer;
    const std::string bytes = Pattern(97) + ";" + Pattern(150, 7);
    AppendAll(buffer, bytes);
    std::string line;
    ASSERT_EQ(buffer.ExtractUntil(line, ';'), 97);
    const std::string text = bytes.substr(98, 40);
    EXPECT_EQ(buffer.Find(text), 0);
}

TEST(SuperStringTest, ExtractUntilTakesTheFrontAndDropsTheDelimiter) {
    SuperString buffer;
    const std::string bytes = Pattern(230) + "|" + Pattern(19, 3);
    AppendAll(buffer, bytes);
    std::string dest = "old";
    EXPECT_EQ(buffer.ExtractUntil(dest, '|'), 230);
    EXPECT_EQ(dest, bytes.substr(0, 230));
    EXPECT_EQ(buffer.GetLength(), 19);
    EXPECT_EQ(buffer.Bytes(), bytes.substr(231));

    // The chain stays sound for further appends and extractions.
    AppendAll(buffer, Pattern(120) + "|");
    EXPECT_EQ(buffer.ExtractUntil(dest, '|'), 139);
    EXPECT_EQ(dest, bytes.substr(231) + Pattern(120));
    EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(SuperStringTest, ExtractUntilWithTheDelimiterFirstOrAbsent) {
    SuperString buffer;
    AppendAll(buffer, "\nabc");
    std::string dest = "old";
    EXPECT_EQ(buffer.ExtractUntil(dest, '\n'), 0);
    EXPECT_EQ(dest, "");
    EXPECT_EQ(buffer.Bytes(), "abc");

    dest = "old";
    EXPECT_EQ(buffer.ExtractUntil(dest, '\n'), -1);
    EXPECT_EQ(dest, "");
    EXPECT_EQ(buffer.Bytes(), "abc");
}

TEST(SuperStringTest, ExtractUntilMovesTheReadPositionWithTheBytes) {
    SuperString buffer;
    AppendAll(buffer, "ab;cdef");
    char four[4];
    ASSERT_TRUE(buffer.Read(four, 4));
    std::string dest;
    ASSERT_EQ(buffer.ExtractUntil(dest, ';'), 2);
    EXPECT_EQ(buffer.GetReadPosition(), 1);
    char next = 0;
    ASSERT_TRUE(buffer.Read(&next, 1));
    EXPECT_EQ(next, 'd');
    // Bytes removed beyond the read position leave it at the front.
    ASSERT_EQ(buffer.ExtractUntil(dest, 'e'), 2);
    EXPECT_EQ(buffer.GetReadPosition(), 0);
}

}  // namespace
