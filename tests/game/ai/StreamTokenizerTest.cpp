// The tokenizer: the class table, each kind of token, line counting and the six scanner errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/StreamTokenizer.h"
#include "tests/game/ai/ScriptFolder.h"

namespace {

// What one whole scan left behind. The end or error is kept apart from the tokens, and lastClass
// tells the two apart: 0 after an error, 5 at a regular end.
struct Scanned {
    std::vector<std::string> tokens;  // text of each token before the end
    std::string last;                 // the end token's text, or the error text
    uint32_t lastClass = 0;
    int32_t line = 0;
};

// Every token of a source up to the end or the first error.
Scanned Scan(const std::string& source, bool comments = true) {
    // Declared before the tokenizer, so it is destroyed after it and the source file stays in
    // place for the whole scan.
    aitest::ScriptFolder folder;
    StreamTokenizer tokenizer;
    // Has to precede the first NextToken, since by default the apostrophe is an ordinary mark.
    if (comments) tokenizer.SetCharClass('\'', CHAR_COMMENT);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(tokenizer.Open(folder.Write("source.ai", source)), 1);
    Scanned scanned;
    for (;;) {
        const uint32_t mask = tokenizer.NextToken();
        // An error answers 0 and so carries no CHAR_END bit; without the first test the loop would
        // not stop on a bad source.
        if (mask == 0 || (mask & CHAR_END)) {
            scanned.last = tokenizer.Token();
            scanned.lastClass = mask;
            break;
        }
        EXPECT_EQ(mask, tokenizer.TokenClass());
        scanned.tokens.push_back(tokenizer.Token());
    }
    scanned.line = tokenizer.Line();
    return scanned;
}

using Tokens = std::vector<std::string>;

// A class is a sum of bits, so one character can have several: the digit's 192 holds the letters'
// 128, and the quote's 48 holds the marks' 32.
TEST(StreamTokenizerTest, DefaultClassTableMarksEachCharacterAsTheScannerExpects) {
    StreamTokenizer tokenizer;
    EXPECT_EQ(tokenizer.CharClass(0), 5u);
    for (int c : {10, 13, 12}) EXPECT_EQ(tokenizer.CharClass(c), 6u);
    EXPECT_EQ(tokenizer.CharClass(' '), 4u);
    EXPECT_EQ(tokenizer.CharClass('7'), 192u);
    EXPECT_EQ(tokenizer.CharClass('q'), 128u);
    EXPECT_EQ(tokenizer.CharClass('_'), 128u);
    EXPECT_EQ(tokenizer.CharClass('"'), 48u);
    EXPECT_EQ(tokenizer.CharClass('\''), 32u);
    for (int c : {'!', '/', ':', '@', '[', '^', '{', '~'}) EXPECT_EQ(tokenizer.CharClass(c), 32u) << c;
    for (int c : {96, 127, 128, 255}) EXPECT_EQ(tokenizer.CharClass(c), 0u) << c;

    // Setting a class adds its bit to those already there: 128 with 32 gives 160.
    tokenizer.SetCharClassRange('a', 'c', CHAR_PUNCT);
    EXPECT_EQ(tokenizer.CharClass('b'), 160u);
    // Resetting takes away the mark bit alone: 'b' falls from 160 to 128, and the quote from 48 to
    // 16, not to 0.
    tokenizer.ResetCharClasses('a', 'c');
    tokenizer.ResetCharClass('"');
    EXPECT_EQ(tokenizer.CharClass('b'), 128u);
    EXPECT_EQ(tokenizer.CharClass('"'), 16u);
}

TEST(StreamTokenizerTest, SplitsWordsNumbersStringsAndMarks) {
    const Scanned scanned = Scan("abc; x1_y 42 \"two words\"{ a<=b 'comment ; ignored\nend");
    EXPECT_EQ(scanned.tokens,
              (Tokens{"abc", ";", "x1_y", "42", "two words", "{", "a", "<", "=", "b", "end"}));
    EXPECT_EQ(scanned.lastClass, 5u);
    EXPECT_EQ(scanned.line, 2);
    EXPECT_EQ(Scan("abc\"d\"").tokens, (Tokens{"abc", "d"}));
}

TEST(StreamTokenizerTest, AnswersTheClassOfTheFirstCharacter) {
    aitest::ScriptFolder folder;
    StreamTokenizer tokenizer;
    ASSERT_EQ(tokenizer.Open(folder.Write("s.ai", "word 12 \"s\" ;")), 1);
    EXPECT_EQ(tokenizer.NextToken(), 128u);
    EXPECT_EQ(tokenizer.NextToken(), 192u);
    // The class is that of the opening quote, though the token's text leaves the quotes out.
    EXPECT_EQ(tokenizer.NextToken(), 48u);
    EXPECT_EQ(tokenizer.NextToken(), 32u);
    EXPECT_EQ(tokenizer.NextToken(), 5u);
    // Reading on past the end answers the end again, not an error.
    EXPECT_EQ(tokenizer.NextToken(), 5u);
}

TEST(StreamTokenizerTest, CountsEveryLineEndOnceAndNoneInsideStrings) {
    EXPECT_EQ(Scan("").line, 1);
    // Three line ends, one of them closing a comment, take the count from 1 to 4.
    EXPECT_EQ(Scan(" \n\n 'only a comment\n  ' and another").line, 4);
    // A carriage return with its line feed counts once, while a lone one, as in the next source,
    // counts by itself.
    EXPECT_EQ(Scan("a\r\nb\r\nc").line, 3);
    EXPECT_EQ(Scan("a\rb\nc").line, 3);
    const Scanned spanning = Scan("\"one\ntwo\"\n@");
    EXPECT_EQ(spanning.tokens, (Tokens{"one\ntwo", "@"}));
    EXPECT_EQ(spanning.line, 2);
}

TEST(StreamTokenizerTest, ACommentAtTheEndOfTheFileEndsTheSource) {
    const Scanned scanned = Scan("a 'the last words");
    EXPECT_EQ(scanned.tokens, Tokens{"a"});
    EXPECT_EQ(scanned.lastClass, 5u);
}

TEST(StreamTokenizerTest, WithoutTheCommentClassAnApostropheIsAMark) {
    EXPECT_EQ(Scan("a'b", false).tokens, (Tokens{"a", "'", "b"}));
}

TEST(StreamTokenizerTest, TokensHoldAtMost255Characters) {
    const std::string longest(255, 'w');
    EXPECT_EQ(Scan(longest + " x").tokens, (Tokens{longest, "x"}));
    // The quotes do not count toward the limit: 257 characters of source still make a token of
    // 255.
    EXPECT_EQ(Scan("\"" + longest + "\"").tokens, Tokens{longest});
    EXPECT_EQ(Scan(std::string(255, '9')).tokens, Tokens{std::string(255, '9')});
    for (const std::string& source : {longest + "w", "\"" + longest + "w\"", std::string(256, '9')})
        EXPECT_EQ(Scan(source).last, "Scanner Error at 1: Token exceeds 255 characters");
}

struct ScannerErrorCase {
    std::string source;
    std::string text;
    Tokens before;
};

class ScannerErrorTest : public testing::TestWithParam<ScannerErrorCase> {};

// The token that fails is not among those before it: "abc`" breaks inside its word and leaves
// none, while "a `b" has already given "a".
TEST_P(ScannerErrorTest, EndsTheScanWithItsTextAndLine) {
    const Scanned scanned = Scan(GetParam().source);
    EXPECT_EQ(scanned.lastClass, 0u);
    EXPECT_EQ(scanned.last, GetParam().text);
    EXPECT_EQ(scanned.tokens, GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ScannerErrorTest,
    testing::Values(ScannerErrorCase{"a\n1x", "Scanner Error at 2: Number contains illegal 'x'", {"a"}},
                    ScannerErrorCase{"abc`", "Scanner Error at 1: Alpha contains illegal char '`'", {}},
                    ScannerErrorCase{"a `b", "Scanner Error at 1: Unknown token starts with '`'", {"a"}},
                    ScannerErrorCase{"\xC4", "Scanner Error at 1: Unknown token starts with '\xC4'", {}},
                    ScannerErrorCase{
                        "x\n\n\"open\nstring", "Scanner Error at 3: Unmatched quotation", {"x"}}));

// A tokenizer that was never opened fails through the same path as a bad source, with class 0 and
// the error as its token, and its line is already 1.
TEST(StreamTokenizerTest, WithoutAStreamEveryTokenIsAnError) {
    StreamTokenizer tokenizer;
    EXPECT_EQ(tokenizer.NextToken(), 0u);
    EXPECT_STREQ(tokenizer.Token(), "Scanner Error at 1: Stream is not open");
    aitest::ScriptFolder folder;
    EXPECT_EQ(tokenizer.Open(folder.PathOf("missing.ai")), 0);
}

}  // namespace
