// The list of untyped pointers the editor keeps its units in: a doubly linked list whose nodes are
// allocated in blocks of a chosen size and recycled through a free list until the list is destroyed.
#pragma once

#include "platform/core/win32/types.h"

struct CPtrListPosition;
// Where an element stands in a list; null before the first and after the last.
using POSITION = CPtrListPosition*;

class CPtrList {
  public:
    // `blockSize` nodes are allocated at a time (at least one).
    explicit CPtrList(int blockSize = 10);
    ~CPtrList();
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;

    int GetCount() const { return count_; }
    BOOL IsEmpty() const { return count_ == 0; }

    // Asking an empty list for an element, or an operation without a position, is a mistake of the caller:
    // it is reported as a failure and the program stops.
    // The first or last element; the list must not be empty.
    void*& GetHead();
    void*& GetTail();
    // Unlinks and answers the first or last element; the list must not be empty.
    void* RemoveHead();
    void* RemoveTail();
    POSITION AddHead(void* element);
    POSITION AddTail(void* element);
    // Unlinks every element (the elements themselves are not the list's).
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Answers the element at `position` and moves `position` on to the next (or previous) one.
    void*& GetNext(POSITION& position);
    void* GetNext(POSITION& position) const;
    void*& GetPrev(POSITION& position);
    void*& GetAt(POSITION position);
    void* GetAt(POSITION position) const;
    void SetAt(POSITION position, void* element);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, void* element);
    POSITION InsertAfter(POSITION position, void* element);
    // The first position holding `element`, searching after `startAfter` when given; null when absent.
    POSITION Find(void* element, POSITION startAfter = nullptr) const;
    // The position of the element `index` places from the head; null when out of range.
    POSITION FindIndex(int index) const;

  private:
    struct Node {
        Node* next;
        Node* prev;
        void* data;
    };
    struct Block;

    Node* NewNode(Node* prev, Node* next, void* element);
    void FreeNode(Node* node);

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    Node* free_ = nullptr;
    Block* blocks_ = nullptr;
    int blockSize_;
};
