// The pointer list and its block allocation of nodes.
#include "platform/mfc/afxcoll.h"

#include <cstdlib>
#include <new>

#include "platform/core/win32.h"

// Links caller-owned pointers through nodes that are carved out of larger blocks. Insertions take
// a node with NewNode and then link its neighbours; removals pass through RemoveAt, which unlinks
// the node and gives it to the free list. A POSITION is the node's own address, so it stays good
// while its element is in the list, and afterwards may come to stand for a different element.
// Blocks are released by the destructor, not by removals. Head and tail are either both null or
// both set.
struct CPtrList::Block {
    Block* next;
    // blockSize nodes follow the header.
    Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
};

namespace {

// Does not return, so the callers use the checked pointer straight after the test.
[[noreturn]] void BrokenList(const char* what) {
    ::MessageBox(nullptr, what, "Failure in CPtrList", MB_OK | MB_ICONSTOP);
    std::abort();
}

}  // namespace

// A size below one becomes one: a block without nodes would leave NewNode nothing to take from the
// free list.
CPtrList::CPtrList(int blockSize) : blockSize_(blockSize > 0 ? blockSize : 1) {}

// The link to the next block is read before its block is released. Nodes hold plain pointers and
// need no destruction of their own.
CPtrList::~CPtrList() {
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        ::operator delete(blocks_);
        blocks_ = next;
    }
}

CPtrList::Node* CPtrList::NewNode(Node* prev, Node* next, void* element) {
    if (free_ == nullptr) {
        // Nodes start right behind the header, so the header's size must keep them aligned.
        static_assert(sizeof(Block) % alignof(Node) == 0);
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + sizeof(Node) * blockSize_));
        block->next = blocks_;
        blocks_ = block;
        Node* nodes = block->Nodes();
        // Pushed from last to first, so nodes are handed out in address order: with a block of 3,
        // the pushes are 2, 1, 0 and the first node taken is 0.
        for (int i = blockSize_ - 1; i >= 0; --i) {
            nodes[i].next = free_;
            free_ = &nodes[i];
        }
    }
    Node* node = free_;
    free_ = free_->next;
    node->prev = prev;
    node->next = next;
    node->data = element;
    ++count_;
    return node;
}

// Overwrites the node's next link, so a caller must have finished with its neighbours. The node
// freed last is reused first.
void CPtrList::FreeNode(Node* node) {
    node->next = free_;
    free_ = node;
    --count_;
}

void*& CPtrList::GetHead() {
    if (head_ == nullptr) BrokenList("GetHead of an empty list");
    return head_->data;
}

void*& CPtrList::GetTail() {
    if (tail_ == nullptr) BrokenList("GetTail of an empty list");
    return tail_->data;
}

void* CPtrList::RemoveHead() {
    if (head_ == nullptr) BrokenList("RemoveHead of an empty list");
    void* element = head_->data;
    RemoveAt(reinterpret_cast<POSITION>(head_));
    return element;
}

void* CPtrList::RemoveTail() {
    if (tail_ == nullptr) BrokenList("RemoveTail of an empty list");
    void* element = tail_->data;
    RemoveAt(reinterpret_cast<POSITION>(tail_));
    return element;
}

POSITION CPtrList::AddHead(void* element) {
    Node* node = NewNode(nullptr, head_, element);
    if (head_ != nullptr)
        head_->prev = node;
    else
        tail_ = node;
    head_ = node;
    return reinterpret_cast<POSITION>(node);
}

POSITION CPtrList::AddTail(void* element) {
    Node* node = NewNode(tail_, nullptr, element);
    if (tail_ != nullptr)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    return reinterpret_cast<POSITION>(node);
}

void CPtrList::RemoveAll() {
    while (head_ != nullptr) RemoveAt(reinterpret_cast<POSITION>(head_));
}

POSITION CPtrList::GetHeadPosition() const {
    return reinterpret_cast<POSITION>(head_);
}

POSITION CPtrList::GetTailPosition() const {
    return reinterpret_cast<POSITION>(tail_);
}

// Moves the position on before answering, so the caller may remove the element just answered and
// carry on. After the tail the position is null, which ends a walk.
void*& CPtrList::GetNext(POSITION& position) {
    Node* node = reinterpret_cast<Node*>(position);
    if (node == nullptr) BrokenList("GetNext past the end");
    position = reinterpret_cast<POSITION>(node->next);
    return node->data;
}

void* CPtrList::GetNext(POSITION& position) const {
    return const_cast<CPtrList*>(this)->GetNext(position);
}

void*& CPtrList::GetPrev(POSITION& position) {
    Node* node = reinterpret_cast<Node*>(position);
    if (node == nullptr) BrokenList("GetPrev past the start");
    position = reinterpret_cast<POSITION>(node->prev);
    return node->data;
}

void*& CPtrList::GetAt(POSITION position) {
    Node* node = reinterpret_cast<Node*>(position);
    if (node == nullptr) BrokenList("GetAt without a position");
    return node->data;
}

void* CPtrList::GetAt(POSITION position) const {
    return const_cast<CPtrList*>(this)->GetAt(position);
}

void CPtrList::SetAt(POSITION position, void* element) {
    GetAt(position) = element;
}

// A missing neighbour means the node was an end of the list. Removing A from A, B, C makes B the
// head and clears B's link back.
void CPtrList::RemoveAt(POSITION position) {
    Node* node = reinterpret_cast<Node*>(position);
    if (node == nullptr) BrokenList("RemoveAt without a position");
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        head_ = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        tail_ = node->prev;
    FreeNode(node);
}

// Without a position the element goes to the head; InsertAfter sends it to the tail instead.
POSITION CPtrList::InsertBefore(POSITION position, void* element) {
    Node* at = reinterpret_cast<Node*>(position);
    if (at == nullptr) return AddHead(element);
    Node* node = NewNode(at->prev, at, element);
    if (at->prev != nullptr)
        at->prev->next = node;
    else
        head_ = node;
    // Changed last, because the lines above still need the old predecessor.
    at->prev = node;
    return reinterpret_cast<POSITION>(node);
}

POSITION CPtrList::InsertAfter(POSITION position, void* element) {
    Node* at = reinterpret_cast<Node*>(position);
    if (at == nullptr) return AddTail(element);
    Node* node = NewNode(at, at->next, element);
    if (at->next != nullptr)
        at->next->prev = node;
    else
        tail_ = node;
    at->next = node;
    return reinterpret_cast<POSITION>(node);
}

// Compares addresses, not what they point to. The search starts behind the given position, so
// passing the last match finds the next duplicate.
POSITION CPtrList::Find(void* element, POSITION startAfter) const {
    Node* node = startAfter != nullptr ? reinterpret_cast<Node*>(startAfter)->next : head_;
    for (; node != nullptr; node = node->next)
        if (node->data == element) return reinterpret_cast<POSITION>(node);
    return nullptr;
}

POSITION CPtrList::FindIndex(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* node = head_;
    while (index-- > 0) node = node->next;
    return reinterpret_cast<POSITION>(node);
}
