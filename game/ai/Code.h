// Code: the compiled form of one script (its code words and the tables of where each part begins) and
// its image file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An entry of the Orders or Exceptions table: a group name as the script writes it, and its address.
struct ORDERS_INFO {
    std::string groupName;
    int32_t entry = 0;
};
struct EXCEPTIONS_INFO {
    std::string groupName;
    int32_t entry = 0;
};

class Code {
  public:
    // The words grow in steps of kGrowth and hold at most kMaxWords.
    static constexpr int32_t kGrowth = 2000;
    static constexpr int32_t kMaxWords = 32000;
    // Words kept after the allocated ones, so that the operands of an instruction at any address below
    // Size() can be read without a check, and a run that steps past the end meets a word that is no
    // instruction.
    static constexpr int32_t kPadding = 4;
    static constexpr int32_t kPaddingWord = -1;

    Code() = default;

    // Removes every entry of both tables; the words, the two entries and the valid flag stay.
    void Clear();
    // Appends an Orders entry; inserts an Exceptions entry at the front.
    void AddOrders(const std::string& groupName, int32_t entry);
    void AddExceptions(const std::string& groupName, int32_t entry);
    // 1 and the address of the first entry whose name matches exactly; 0 when none does.
    int32_t FindOrders(const std::string& groupName, int32_t& entry) const;
    int32_t FindExceptions(const std::string& groupName, int32_t& entry) const;

    // Writes the image file (entries, tables front to back, then every allocated word), replacing an old
    // file only when the new one is complete. 0 when the code is not valid or the file cannot be written.
    int32_t Save(const std::string& path) const;
    // Reads an image file; answers the new valid flag. The tables take the file's entries in front of what
    // they hold, so a saved table comes back in reverse order. A file that is short, cut inside a word,
    // longer than kMaxWords words or holds a count, name or address no compile makes is refused whole:
    // the code is then left as it was, except that it is not valid.
    int32_t Load(const std::string& path);

    // The address of word n, growing the words to the next step; null at or beyond kMaxWords.
    int32_t* WordAt(int32_t n);
    // Word n, 0 beyond the allocated words.
    int32_t Word(int32_t n) const { return n >= 0 && n < Size() ? words[n] : 0; }
    // The allocated words, a multiple of kGrowth.
    int32_t Size() const { return words.empty() ? 0 : static_cast<int32_t>(words.size()) - kPadding; }
    // The allocated words, followed by kPadding padding words when there are any.
    const int32_t* Words() const { return words.data(); }

    int32_t IsValid() const { return valid; }
    void SetValid(int32_t flag) { valid = flag; }
    int32_t ConditionsEntry() const { return conditionsEntry; }
    void SetConditionsEntry(int32_t entry) { conditionsEntry = entry; }
    int32_t ExceptionsEntry() const { return exceptionsEntry; }
    void SetExceptionsEntry(int32_t entry) { exceptionsEntry = entry; }
    const std::vector<ORDERS_INFO>& OrdersTable() const { return orders; }
    const std::vector<EXCEPTIONS_INFO>& ExceptionsTable() const { return exceptions; }

  private:
    // Grows or shrinks the words to `count`, new ones 0, and puts the padding after them.
    void Allocate(int32_t count);

    std::vector<int32_t> words;
    int32_t valid = 0;
    int32_t conditionsEntry = -1;
    int32_t exceptionsEntry = -1;
    std::vector<ORDERS_INFO> orders;
    std::vector<EXCEPTIONS_INFO> exceptions;
};
