// The chunked byte buffer with a read position: the stream every payload is written to and read from, and the
// receive buffer of the links. The value operators that read and write it live in Stream.h.
#pragma once

#include <cstdint>
#include <string>

// One link of a SuperString's chain: up to kCapacity bytes, always followed by a zero byte so that the held
// bytes also read as a text. Not copyable; the chain owns its chunks.
class Chunk {
  public:
    static constexpr int32_t kCapacity = 100;

    // Copies `length` bytes of `text` (0: up to its terminating zero; at most kCapacity either way).
    // `tag` is stored for subclasses of SuperString that label their chunks; SuperString leaves it 0.
    explicit Chunk(const char* text = nullptr, int32_t tag = 0, int32_t length = 0);
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    char data[kCapacity + 1];
    Chunk* next = nullptr;
    Chunk* previous = nullptr;
    int32_t tag = 0;
    int32_t length = 0;
};

// A growable byte buffer held as a chain of Chunks, with a read position counted from the first held byte.
// Appending never moves held bytes.
//
// The buffer never holds more than its size limit, and it never forgets a byte to make room: an Append that
// would pass the limit appends nothing and puts the buffer in the failed state. So a record or frame being
// written that outgrows its buffer fails instead of losing its front, and a receive buffer that a peer
// fills past the limit fails, so that its owner refuses the link or the load.
//
// Reads are all-or-nothing: a read that needs more bytes than remain after the read position copies nothing,
// leaves the position where it was and puts the buffer in the failed state. The failed state is sticky: while
// it is set every read copies nothing, so a reader may check Failed() once after a run of reads.
// The read position never passes the length; after the last byte has been read it rests at the length.
//
// Not copyable (subclasses keep state of their own that a base copy would slice off); copy the bytes out with
// Bytes() and Append them to a fresh buffer instead.
class SuperString {
  public:
    // The limit of one frame, record or receive buffer wherever the system builds one.
    static constexpr int32_t kDefaultSizeLimit = 80000;

    // A negative limit counts as 0.
    explicit SuperString(int32_t sizeLimit = kDefaultSizeLimit);
    virtual ~SuperString();
    SuperString(const SuperString&) = delete;
    SuperString& operator=(const SuperString&) = delete;

    // Appends n bytes; n = 0 means up to the terminating zero of `bytes`. False, with nothing appended, for a
    // null pointer or a negative count; false, with nothing appended and the buffer failed, when the bytes
    // would take it past its size limit.
    virtual bool Append(const char* bytes, int32_t n);
    // Links a new empty chunk after the last one.
    bool AddChunk();
    // Copies n bytes from the read position and advances it; see the class comment for a short read.
    // True when the n bytes were copied.
    bool Read(void* dest, int32_t n);
    // Copies up to n bytes starting at `position` into dest and writes a zero after them (dest holds n + 1
    // bytes); the bytes past the end of the data, if any, are zeros too. Copies nothing and leaves dest as it
    // was when position is not within the data. Neither the read position nor the failed state changes.
    // Returns the number of bytes copied.
    virtual int32_t Peek(char* dest, int32_t position, int32_t n);
    // Frees every chunk and starts again empty: length 0, read position 0, failed state cleared.
    virtual void Clear();
    // Removes the bytes up to and including the first `delimiter` from the front and puts them, without the
    // delimiter, into dest. Returns the number of bytes placed in dest, or -1 (dest empty, buffer unchanged)
    // when the delimiter is absent. The read position follows the bytes that remain.
    virtual int32_t ExtractUntil(std::string& dest, char delimiter);

    int32_t GetLength() const { return length_; }
    // Moves the read position (0 rewinds), kept within 0 .. length.
    void SetReadPosition(int32_t position);
    int32_t GetReadPosition() const { return readPosition_; }

    // Offset of the first held byte equal to c, or -1; zero bytes in the data are searched like any other.
    int32_t FindChar(char c) const;
    // Case-insensitive offset of `text` (at most kMaxFindLength characters) in the held bytes; -1 when
    // absent, -2 when the text is too long.
    int32_t Find(const std::string& text) const;
    static constexpr int32_t kMaxFindLength = 40;

    // Every held byte, in order.
    std::string Bytes() const;

    bool Failed() const { return failed_; }
    void SetFailed() { failed_ = true; }
    void ClearFailed() { failed_ = false; }

  protected:
    // Unlinks and frees the first chunk (there must be a second one) and takes its bytes off the length.
    void DropFirstChunk();

    Chunk* first_;
    Chunk* last_;
    int32_t length_ = 0;
    int32_t sizeLimit_;
    int32_t readPosition_ = 0;

  private:
    // Takes `removed` bytes that left the front off the read position.
    void ForgetFront(int32_t removed);
    // Copies up to n bytes from `position` (0 <= position) and returns how many there were.
    int32_t CopyOut(char* dest, int32_t position, int32_t n) const;
    // The chunk that holds the byte at `position` (the last chunk when position is the length), with the
    // offset of that chunk's first byte in `start`.
    const Chunk* Locate(int32_t position, int32_t& start) const;
    void FreeChain();

    bool failed_ = false;
    // Where the last copy ended, so that reading on from there does not walk the chain from its first chunk
    // again (reading a frame would take time that grows with the square of its length). Anything that
    // removes or shortens a chunk in front of the last one forgets it: the offsets behind would shift.
    mutable const Chunk* cursor_ = nullptr;
    mutable int32_t cursorStart_ = 0;
};
