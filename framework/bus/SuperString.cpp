// The chunked byte buffer: appending, reading, peeking, searching and extracting across the chunk chain.
// The value operators on top of it are in Stream.cpp.
#include "framework/bus/SuperString.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Keeps a growing byte sequence in a linked chain of small chunks. Append fills the last chunk and
// links new ones, CopyOut serves both Read and Peek, and ExtractUntil cuts bytes off the front.
// Between calls there is at least one chunk, possibly empty, so first_ and last_ are used without
// a null test. The length, the read position and the cursor all count from the first held byte, so
// whatever removes bytes there has to adjust all three.
Chunk::Chunk(const char* text, int32_t tag, int32_t length) : tag(tag) {
    if (text != nullptr) {
        const size_t available = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
        this->length = static_cast<int32_t>(std::min<size_t>(available, kCapacity));
        std::memcpy(data, text, static_cast<size_t>(this->length));
    }
    // The array has one byte more than kCapacity, so this index exists for a full chunk too.
    data[this->length] = '\0';
}

SuperString::SuperString(int32_t sizeLimit) : sizeLimit_(std::max(sizeLimit, 0)) {
    first_ = last_ = new Chunk();
}

SuperString::~SuperString() {
    FreeChain();
}

// Leaves first_ and last_ null: code that goes on using the buffer must link a new chunk and reset
// the counts, as Clear does.
void SuperString::FreeChain() {
    cursor_ = nullptr;
    while (first_ != nullptr) {
        Chunk* next = first_->next;
        delete first_;
        first_ = next;
    }
    last_ = nullptr;
}

bool SuperString::Append(const char* bytes, int32_t n) {
    if (bytes == nullptr || n < 0) return false;
    const size_t count = n > 0 ? static_cast<size_t>(n) : std::strlen(bytes);
    // Comparing with the room left avoids a sum that could overflow. The test stands before the
    // first copy, which makes Append all or nothing.
    if (count > static_cast<size_t>(sizeLimit_ - length_)) {
        failed_ = true;
        return false;
    }
    size_t done = 0;
    // Each pass fills the room in the last chunk: 250 bytes appended after 30 held ones are copied
    // as 70, 100 and 80. A new chunk is linked only while bytes remain.
    while (done < count) {
        if (last_->length == Chunk::kCapacity) AddChunk();
        const size_t room = static_cast<size_t>(Chunk::kCapacity - last_->length);
        const size_t take = std::min(room, count - done);
        std::memcpy(last_->data + last_->length, bytes + done, take);
        last_->length += static_cast<int32_t>(take);
        last_->data[last_->length] = '\0';
        length_ += static_cast<int32_t>(take);
        done += take;
    }
    return true;
}

bool SuperString::AddChunk() {
    Chunk* chunk = new Chunk();
    chunk->previous = last_;
    last_->next = chunk;
    last_ = chunk;
    return true;
}

void SuperString::DropFirstChunk() {
    cursor_ = nullptr;
    Chunk* old = first_;
    first_ = old->next;
    first_->previous = nullptr;
    // Both counts need the old chunk's length, so the delete comes last.
    length_ -= old->length;
    ForgetFront(old->length);
    delete old;
}

void SuperString::ForgetFront(int32_t removed) {
    // A position inside the removed bytes becomes 0: when 100 bytes leave, 130 turns into 30 and
    // 60 into 0.
    readPosition_ = std::max(0, readPosition_ - removed);
}

bool SuperString::Read(void* dest, int32_t n) {
    // Bad arguments fail the buffer just as a short read does.
    if (n < 0 || (dest == nullptr && n > 0)) failed_ = true;
    if (failed_) return false;
    if (n > length_ - readPosition_) {
        failed_ = true;
        return false;
    }
    readPosition_ += CopyOut(static_cast<char*>(dest), readPosition_, n);
    return true;
}

int32_t SuperString::Peek(char* dest, int32_t position, int32_t n) {
    if (dest == nullptr || position < 0 || position >= length_ || n < 0) return 0;
    const int32_t copied = CopyOut(dest, position, n);
    // Asking for 10 bytes where 4 are left copies 4 and clears 7, the last of them the terminator
    // at dest[10].
    std::memset(dest + copied, 0, static_cast<size_t>(n - copied) + 1);
    return copied;
}

const Chunk* SuperString::Locate(int32_t position, int32_t& start) const {
    const Chunk* chunk = first_;
    start = 0;
    // The cursor only helps going forward; a position in front of it is searched from the first
    // chunk.
    if (cursor_ != nullptr && cursorStart_ <= position) {
        chunk = cursor_;
        start = cursorStart_;
    }
    // An offset equal to the chunk's length belongs to the next chunk: after a full chunk of 100,
    // position 100 is byte 0 of the second.
    while (position - start >= chunk->length && chunk->next != nullptr) {
        start += chunk->length;
        chunk = chunk->next;
    }
    return chunk;
}

int32_t SuperString::CopyOut(char* dest, int32_t position, int32_t n) const {
    if (n == 0 || position >= length_) return 0;
    int32_t start = 0;
    const Chunk* chunk = Locate(position, start);
    int32_t offset = position - start;
    int32_t copied = 0;
    while (true) {
        const int32_t take = std::min(chunk->length - offset, n - copied);
        std::memcpy(dest + copied, chunk->data + offset, static_cast<size_t>(take));
        copied += take;
        if (copied == n || chunk->next == nullptr) break;
        start += chunk->length;
        chunk = chunk->next;
        offset = 0;
    }
    // The chunk is remembered even when it was used to its end; Locate steps over it on the next
    // call.
    cursor_ = chunk;
    cursorStart_ = start;
    return copied;
}

// The size limit stays as it was constructed.
void SuperString::Clear() {
    FreeChain();
    first_ = last_ = new Chunk();
    length_ = 0;
    readPosition_ = 0;
    failed_ = false;
}

int32_t SuperString::ExtractUntil(std::string& dest, char delimiter) {
    dest.clear();
    const int32_t found = FindChar(delimiter);
    if (found < 0) return -1;
    // The count includes the delimiter. With a full first chunk and the delimiter at offset 120 it
    // is 121: 100 bytes go to dest with the dropped chunk, and 20 of the remaining 21 follow
    // below.
    int32_t remove = found + 1;
    while (remove > first_->length && first_->next != nullptr) {
        dest.append(first_->data, static_cast<size_t>(first_->length));
        remove -= first_->length;
        DropFirstChunk();
    }
    dest.append(first_->data, static_cast<size_t>(remove - 1));
    cursor_ = nullptr;
    first_->length -= remove;
    // Source and target overlap, hence memmove; the extra byte carries the terminating zero along.
    std::memmove(first_->data, first_->data + remove, static_cast<size_t>(first_->length) + 1);
    length_ -= remove;
    ForgetFront(remove);
    // A first chunk emptied in front of others would only slow the walks down.
    if (first_->length == 0 && first_->next != nullptr) DropFirstChunk();
    return static_cast<int32_t>(dest.size());
}

void SuperString::SetReadPosition(int32_t position) {
    readPosition_ = std::clamp(position, 0, length_);
}

int32_t SuperString::FindChar(char c) const {
    int32_t base = 0;
    for (const Chunk* chunk = first_; chunk != nullptr; chunk = chunk->next) {
        // The search is bounded by the chunk's length, so looking for a zero byte does not hit the
        // terminator behind the data.
        const void* hit = std::memchr(chunk->data, c, static_cast<size_t>(chunk->length));
        if (hit != nullptr) return base + static_cast<int32_t>(static_cast<const char*>(hit) - chunk->data);
        base += chunk->length;
    }
    return -1;
}

int32_t SuperString::Find(const std::string& text) const {
    if (text.size() > static_cast<size_t>(kMaxFindLength)) return -2;
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::string needle = text;
    std::transform(needle.begin(), needle.end(), needle.begin(), lower);
    // Searching a joined copy finds a text that spans two chunks, at the cost of copying the whole
    // buffer on each call. An empty text is found at 0.
    std::string haystack = Bytes();
    std::transform(haystack.begin(), haystack.end(), haystack.begin(), lower);
    const size_t at = haystack.find(needle);
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

std::string SuperString::Bytes() const {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length_));
    for (const Chunk* chunk = first_; chunk != nullptr; chunk = chunk->next)
        bytes.append(chunk->data, static_cast<size_t>(chunk->length));
    return bytes;
}
