// The framework's sequence container List<T> (a doubly linked list whose items come from fixed-size pools),
// its iterator ListIterator<T> and the first-in first-out Queue<T>. Arrays and trees are in Arrays.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/bus/Payload.h"
#include "framework/bus/Stream.h"
#include "framework/bus/Utils.h"
#include "platform/core/pool.h"

// A list node. A new item holds a copy of the value and no links; the ordinary delete runs T's destructor and
// gives the block back to the pool it came from.
template <class T>
struct Item {
    explicit Item(const T& v) : value(v) {}
    explicit Item(T&& v) : value(std::move(v)) {}
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    static void* operator new(std::size_t, platform::FixedPool* pool) { return platform::PoolAlloc(pool); }
    static void operator delete(void* block) { platform::PoolFree(block); }
    static void operator delete(void* block, platform::FixedPool*) { platform::PoolFree(block); }

    T value;
    Item* next = nullptr;  // toward the tail
    Item* prev = nullptr;  // toward the head
};

template <class T>
class ListIterator;

namespace bus {
// The most items a list holds: its count is 16 bits.
inline constexpr int16_t kMaxListCount = 32767;
}  // namespace bus

// A doubly linked list of copies of values. Yes/no answers are 16-bit 1 and 0. Items come from the pool
// shared by all lists of T (created on first use, never released) or, for a list built with a non-zero
// privatePool, from a pool of its own that Clear, Assign and the destructor release after deleting the items.
// A list holds at most 32767 items: adding one more is reported as a failure and refused.
template <class T>
class List {
  public:
    List() : List(0) {}
    explicit List(int16_t privatePool);
    // Same pool mode as `other` (a private pool reserving as many blocks as `other` has items).
    List(const List& other);
    virtual ~List();
    List& operator=(const List& other) { return Assign(other); }

    int16_t Count() const { return count; }
    void Clear();
    bool IsEmpty() const { return head == nullptr; }
    // Whether some value equals `value` (T's ==), searched from the head.
    int16_t Contains(const T& value) const;
    // False on an empty list; otherwise the address (Ref forms) or a copy of the last or first value.
    int16_t PeekLastRef(T*& out);
    int16_t PeekLast(T& out) const;
    int16_t PeekFirstRef(T*& out);
    int16_t PeekFirst(T& out) const;
    // Removes every value equal to `value`; answers how many went.
    int RemoveAll(const T& value);
    // TakeLast when the list is not empty.
    List& TakeLastChained(T& out);
    int16_t RemoveLast();
    int16_t TakeLast(T& out);
    int16_t RemoveFirst();
    int16_t TakeFirst(T& out);
    List& RemoveItemChained(const T* address);
    List& RemoveChained(const T& value);
    // Deletes the item whose value lies at `address` (identity, not equality); false when no item has it.
    int16_t RemoveItem(const T* address);
    // Deletes the first item, from the head, whose value equals `value`; false when none does.
    int16_t Remove(const T& value);
    // Deletes the item whose value lies at `address` without searching: `address` must be the value of an
    // item of this list (as AppendRef answered it), and no walk may stand on that item.
    void RemoveItemAt(T* address);
    // The values of `other`, in its order, that this list contains (duplicates of `other` included).
    List Intersect(const List& other) const;
    // A copy of this list followed by each distinct value of `other` that the copy does not yet contain.
    List Union(const List& other) const;
    List& AppendChained(const T& value);
    // Appends a copy of every value of `other`, in order (also when `other` is this list).
    List& AppendChained(const List& other);
    List& AddChained(const T& value);
    void Append(const T& value);
    void Append(T&& value);
    // Appends a copy of `value` and answers the address of the copy in the list, or null when the list is
    // full (reported).
    T* AppendRef(const T& value);
    void Prepend(const T& value);
    // Same count and pairwise equal values in the same order.
    int16_t Equals(const List& other) const;
    bool operator==(const List& other) const { return Equals(other) != 0; }
    // Replaces the contents by copies of `other`'s values; assigning a list to itself changes nothing.
    List& Assign(const List& other);

    // The stream form: a 16-bit count, then each value in TypeInfo<T>'s form (registering T on first use).
    // Read empties the list first. A stream that fails while reading leaves the list empty; a count of 0 or
    // less reads nothing more. A list of a type without a stream form fails the stream and is reported.
    virtual void Write(SuperString& stream) const;
    virtual void Read(SuperString& stream);

    // Forward walk over the values, for range-for. The item under the walk must stay in the list.
    template <class V>
    class Walk {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<V>;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;

        Walk() : item(nullptr) {}
        explicit Walk(Item<T>* start) : item(start) {}
        V& operator*() const { return item->value; }
        V* operator->() const { return &item->value; }
        Walk& operator++() {
            item = item->next;
            return *this;
        }
        Walk operator++(int) {
            Walk before = *this;
            item = item->next;
            return before;
        }
        bool operator==(const Walk& other) const { return item == other.item; }

      private:
        Item<T>* item;
    };
    Walk<T> begin() { return Walk<T>(head); }
    Walk<T> end() { return Walk<T>(nullptr); }
    Walk<const T> begin() const { return Walk<const T>(head); }
    Walk<const T> end() const { return Walk<const T>(nullptr); }

  private:
    friend class ListIterator<T>;

    static platform::FixedPool* SharedPool();
    static platform::FixedPool* NewPrivatePool(int16_t reserve);
    // A new unlinked item, or null (reported) when the list is full.
    template <class V>
    Item<T>* NewItem(V&& value);
    // Links a new item (or nothing, for null) at the tail.
    void LinkLast(Item<T>* item);
    // Unlinks the item, deletes it and counts it off.
    void DeleteItem(Item<T>* item);
    // Deletes the items one by one from the head, running T's destructor for each.
    void DeleteItems();

    int16_t count = 0;
    int16_t privatePool;
    platform::FixedPool* pool;
    Item<T>* head = nullptr;
    Item<T>* tail = nullptr;

    inline static platform::FixedPool* sharedPool = nullptr;
};

// A walk over a list in either direction that can remove or insert at its position. Yes/no answers are 16-bit
// 1 and 0; an iterator bound to no list answers false everywhere and touches nothing.
//
// Next yields the current item and steps on. After the last item has been yielded the walk stands past the
// end; the call that then answers false steps once more, which starts the walk again from its beginning.
template <class T>
class ListIterator {
  public:
    explicit ListIterator(List<T>* walked = nullptr, int walkReverse = 0)
        : list(walked), reverse(walkReverse) {
        Reset();
    }
    ListIterator(const ListIterator& other) = default;
    ListIterator& operator=(const ListIterator& other) {
        Assign(other);
        return *this;
    }

    // Deletes the item the walk passed last; false when nothing has been passed yet.
    int16_t RemovePrevious();
    // Inserts a copy of `value` between the item passed last and the current one (behind the walk, so the
    // ongoing walk does not yield it); false when nothing has been passed yet.
    int16_t InsertHere(const T& value);
    void Restart(int newReverse) {
        reverse = newReverse;
        Reset();
    }
    void Reset() {
        if (list) current = reverse ? list->tail : list->head;
    }
    // Turns the walk back without yielding again the item it yielded last.
    void Reverse() {
        reverse = !reverse;
        Advance();
        Advance();
    }
    // The current value; once the walk has passed its end, the last value in the walk's direction.
    int16_t CurrentRef(T*& out);
    int16_t Current(T& out);
    int16_t NextRef(T*& out);
    int16_t Next(T& out);
    // Steps on; true when the walk then stands on an item.
    int16_t Skip();
    bool HasNoList() const { return list == nullptr; }
    void Assign(const ListIterator& other) {
        if (&other == this) return;
        list = other.list;
        current = other.current;
        reverse = other.reverse;
    }
    // One step; from past the end the walk starts again.
    void Advance();
    // Unbinds the iterator; the direction stays.
    void ListIteratorEmpty() {
        list = nullptr;
        current = nullptr;
    }

  private:
    // The item at which a walk in the present direction starts.
    Item<T>* Start() const { return reverse ? list->tail : list->head; }

    List<T>* list;
    Item<T>* current = nullptr;  // the item the next step yields; null once the walk has passed its end
    int reverse;
};

// A list used first in, first out.
template <class T>
class Queue : public List<T> {
  public:
    Queue() : List<T>(0) {}

    int16_t PeekRef(T*& out) { return this->PeekFirstRef(out); }
    int16_t Peek(T& out) const { return this->PeekFirst(out); }
    int16_t Pop() { return this->RemoveFirst(); }
    int16_t Take(T& out) { return this->TakeFirst(out); }
    void Push(const T& value) { this->Append(value); }
    void Push(T&& value) { this->Append(std::move(value)); }
    void Write(SuperString& stream) const override { List<T>::Write(stream); }
    void Read(SuperString& stream) override { List<T>::Read(stream); }
};

template <class T>
platform::FixedPool* List<T>::SharedPool() {
    if (!sharedPool) sharedPool = platform::PoolCreate(sizeof(Item<T>), 10);
    return sharedPool;
}

template <class T>
platform::FixedPool* List<T>::NewPrivatePool(int16_t reserve) {
    return platform::PoolCreate(sizeof(Item<T>), static_cast<unsigned>(reserve));
}

template <class T>
List<T>::List(int16_t privatePool)
    : privatePool(privatePool), pool(privatePool ? NewPrivatePool(10) : SharedPool()) {}

template <class T>
List<T>::List(const List& other)
    : privatePool(other.privatePool), pool(other.privatePool ? NewPrivatePool(other.count) : SharedPool()) {
    for (const Item<T>* i = other.head; i; i = i->next) Append(i->value);
}

template <class T>
List<T>::~List() {
    DeleteItems();
    if (privatePool) platform::PoolRelease(pool);
}

template <class T>
template <class V>
Item<T>* List<T>::NewItem(V&& value) {
    if (count >= bus::kMaxListCount) {
        ReportFailure("A list cannot hold more than 32767 items.", SourceName(__FILE__), __LINE__);
        return nullptr;
    }
    return new (pool) Item<T>(std::forward<V>(value));
}

template <class T>
void List<T>::DeleteItem(Item<T>* item) {
    if (item->prev) {
        item->prev->next = item->next;
    } else {
        head = item->next;
    }
    if (item->next) {
        item->next->prev = item->prev;
    } else {
        tail = item->prev;
    }
    --count;
    delete item;
}

template <class T>
void List<T>::DeleteItems() {
    while (head) {
        Item<T>* item = head;
        head = item->next;
        delete item;
    }
    tail = nullptr;
    count = 0;
}

template <class T>
void List<T>::Clear() {
    DeleteItems();
    if (privatePool) {
        platform::PoolRelease(pool);
        pool = NewPrivatePool(10);
    }
}

template <class T>
int16_t List<T>::Contains(const T& value) const {
    for (const Item<T>* i = head; i; i = i->next) {
        if (i->value == value) return 1;
    }
    return 0;
}

template <class T>
int16_t List<T>::PeekLastRef(T*& out) {
    if (!tail) return 0;
    out = &tail->value;
    return 1;
}

template <class T>
int16_t List<T>::PeekLast(T& out) const {
    if (!tail) return 0;
    out = tail->value;
    return 1;
}

template <class T>
int16_t List<T>::PeekFirstRef(T*& out) {
    if (!head) return 0;
    out = &head->value;
    return 1;
}

template <class T>
int16_t List<T>::PeekFirst(T& out) const {
    if (!head) return 0;
    out = head->value;
    return 1;
}

template <class T>
int List<T>::RemoveAll(const T& value) {
    int removed = 0;
    while (Remove(value)) ++removed;
    return removed;
}

template <class T>
List<T>& List<T>::TakeLastChained(T& out) {
    TakeLast(out);
    return *this;
}

template <class T>
int16_t List<T>::RemoveLast() {
    if (!tail) return 0;
    DeleteItem(tail);
    return 1;
}

template <class T>
int16_t List<T>::TakeLast(T& out) {
    if (!tail) return 0;
    out = tail->value;
    DeleteItem(tail);
    return 1;
}

template <class T>
int16_t List<T>::RemoveFirst() {
    if (!head) return 0;
    DeleteItem(head);
    return 1;
}

template <class T>
int16_t List<T>::TakeFirst(T& out) {
    if (!head) return 0;
    out = head->value;
    DeleteItem(head);
    return 1;
}

template <class T>
List<T>& List<T>::RemoveItemChained(const T* address) {
    RemoveItem(address);
    return *this;
}

template <class T>
List<T>& List<T>::RemoveChained(const T& value) {
    Remove(value);
    return *this;
}

template <class T>
int16_t List<T>::RemoveItem(const T* address) {
    for (Item<T>* i = head; i; i = i->next) {
        if (&i->value == address) {
            DeleteItem(i);
            return 1;
        }
    }
    return 0;
}

template <class T>
int16_t List<T>::Remove(const T& value) {
    for (Item<T>* i = head; i; i = i->next) {
        if (i->value == value) {
            DeleteItem(i);
            return 1;
        }
    }
    return 0;
}

template <class T>
List<T> List<T>::Intersect(const List& other) const {
    List result;
    for (const Item<T>* i = other.head; i; i = i->next) {
        if (Contains(i->value)) result.Append(i->value);
    }
    return result;
}

template <class T>
List<T> List<T>::Union(const List& other) const {
    List result(*this);
    for (const Item<T>* i = other.head; i; i = i->next) {
        if (!result.Contains(i->value)) result.Append(i->value);
    }
    return result;
}

template <class T>
List<T>& List<T>::AppendChained(const T& value) {
    Append(value);
    return *this;
}

template <class T>
List<T>& List<T>::AppendChained(const List& other) {
    // Counted, so that appending a list to itself copies each value once.
    int16_t remaining = other.count;
    for (const Item<T>* i = other.head; i && remaining > 0; i = i->next, --remaining) Append(i->value);
    return *this;
}

template <class T>
List<T>& List<T>::AddChained(const T& value) {
    Append(value);
    return *this;
}

template <class T>
void List<T>::RemoveItemAt(T* address) {
    // The value is an item's first member, so the item lies at the value's address.
    static_assert(std::is_standard_layout_v<Item<T>>, "RemoveItemAt needs items of standard layout");
    DeleteItem(reinterpret_cast<Item<T>*>(address));
}

template <class T>
void List<T>::Append(const T& value) {
    LinkLast(NewItem(value));
}

template <class T>
void List<T>::Append(T&& value) {
    LinkLast(NewItem(std::move(value)));
}

template <class T>
T* List<T>::AppendRef(const T& value) {
    Item<T>* item = NewItem(value);
    LinkLast(item);
    return item ? &item->value : nullptr;
}

template <class T>
void List<T>::LinkLast(Item<T>* item) {
    if (!item) return;
    item->prev = tail;
    if (tail) {
        tail->next = item;
    } else {
        head = item;
    }
    tail = item;
    ++count;
}

template <class T>
void List<T>::Prepend(const T& value) {
    Item<T>* item = NewItem(value);
    if (!item) return;
    item->next = head;
    if (head) {
        head->prev = item;
    } else {
        tail = item;
    }
    head = item;
    ++count;
}

template <class T>
int16_t List<T>::Equals(const List& other) const {
    if (count != other.count) return 0;
    const Item<T>* b = other.head;
    for (const Item<T>* a = head; a; a = a->next, b = b->next) {
        if (!(a->value == b->value)) return 0;
    }
    return 1;
}

template <class T>
List<T>& List<T>::Assign(const List& other) {
    if (&other == this) return *this;
    DeleteItems();
    if (privatePool) {
        platform::PoolRelease(pool);
        pool = NewPrivatePool(other.count);
    }
    for (const Item<T>* i = other.head; i; i = i->next) Append(i->value);
    return *this;
}

template <class T>
void List<T>::Write(SuperString& stream) const {
    if constexpr (bus::HasStreamForm<T>) {
        TypeInfo<T> info;
        WriteShort(stream, count);
        for (const Item<T>* i = head; i; i = i->next) info.WriteValue(stream, i->value);
    } else {
        stream.SetFailed();
        ReportFailure("This list's element type has no stream form.", SourceName(__FILE__), __LINE__);
    }
}

template <class T>
void List<T>::Read(SuperString& stream) {
    Clear();
    if constexpr (bus::HasStreamForm<T>) {
        TypeInfo<T> info;
        int16_t n = 0;
        ReadShort(stream, n);
        for (int16_t i = 0; i < n && !stream.Failed(); ++i) {
            T value = info.ReadValue(stream);
            if (!stream.Failed()) Append(value);
        }
        // All or nothing: a value cut short by the end of the data leaves no half-read list behind.
        if (stream.Failed()) Clear();
    } else {
        stream.SetFailed();
        ReportFailure("This list's element type has no stream form.", SourceName(__FILE__), __LINE__);
    }
}

template <class T>
int16_t ListIterator<T>::RemovePrevious() {
    if (!list || list->count == 0 || current == Start()) return 0;
    Item<T>* passed;
    if (current) {
        passed = reverse ? current->next : current->prev;
    } else {
        passed = reverse ? list->head : list->tail;
    }
    list->DeleteItem(passed);
    return 1;
}

template <class T>
int16_t ListIterator<T>::InsertHere(const T& value) {
    if (!list || current == Start()) return 0;
    Item<T>* item = list->NewItem(value);
    if (!item) return 0;
    // The new item goes between `before` and `after`, in head-to-tail order.
    Item<T>* before;
    Item<T>* after;
    if (current) {
        before = reverse ? current : current->prev;
        after = reverse ? current->next : current;
    } else {
        before = reverse ? nullptr : list->tail;
        after = reverse ? list->head : nullptr;
    }
    item->prev = before;
    item->next = after;
    if (before) {
        before->next = item;
    } else {
        list->head = item;
    }
    if (after) {
        after->prev = item;
    } else {
        list->tail = item;
    }
    ++list->count;
    return 1;
}

template <class T>
int16_t ListIterator<T>::CurrentRef(T*& out) {
    if (!list) return 0;
    Item<T>* item = current ? current : (reverse ? list->head : list->tail);
    if (!item) return 0;
    out = &item->value;
    return 1;
}

template <class T>
int16_t ListIterator<T>::Current(T& out) {
    T* value = nullptr;
    if (!CurrentRef(value)) return 0;
    out = *value;
    return 1;
}

template <class T>
int16_t ListIterator<T>::NextRef(T*& out) {
    if (!list) return 0;
    Item<T>* yielded = current;
    Advance();
    if (!yielded) return 0;
    out = &yielded->value;
    return 1;
}

template <class T>
int16_t ListIterator<T>::Next(T& out) {
    T* value = nullptr;
    if (!NextRef(value)) return 0;
    out = *value;
    return 1;
}

template <class T>
int16_t ListIterator<T>::Skip() {
    if (!list) return 0;
    Advance();
    return current ? 1 : 0;
}

template <class T>
void ListIterator<T>::Advance() {
    if (!list) return;
    if (!current) {
        Reset();
    } else {
        current = reverse ? current->prev : current->next;
    }
}
