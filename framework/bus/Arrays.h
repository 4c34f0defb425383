// The keyed and growable containers: Array<T> (the base of sparse arrays), SparseArray<T> over the unbalanced
// binary search tree BSTree<T>, and DynArray<T>. Lists are in List.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"

// Maps an index to a T; a new index receives a copy of the default value.
template <class T>
class Array {
  public:
    explicit Array(const T& initialDefault) : defaultValue(initialDefault) {}
    virtual ~Array() = default;

    virtual T& At(int32_t index) = 0;
    virtual int16_t Get(int32_t index, T& out) = 0;
    virtual List<T*> Values() = 0;

  protected:
    T defaultValue;
};

// A node of an unbalanced binary search tree, and the tree below it; a tree is its root node. Smaller keys go
// left, greater keys right; no two nodes of a tree share a key. Nodes come from the general heap and never
// move, so the address of a value stays valid until its node is deleted. Deleting a node does not delete its
// children: DeleteChildren does. Yes/no answers are 16-bit 1 and 0.
template <class T>
class BSTree {
  public:
    BSTree(int32_t nodeKey, const T& nodeValue) : value(nodeValue), key(nodeKey) {}
    BSTree(const BSTree&) = delete;
    BSTree& operator=(const BSTree&) = delete;

    // Appends the address of every value, in ascending order of key.
    void CollectValues(List<T*>& out);
    int16_t Get(int32_t wanted, T& out) const;
    // Deletes every node below this one; always answers false (no child is left).
    int16_t DeleteChildren();
    // Removes the node with the key from below this node; false when it is this node's own key (a node never
    // removes itself) or when no node below has it.
    int16_t Remove(int32_t wanted);
    // Assigns the value at the key, inserting a node when there is none; false when a node was needed and
    // could not be had.
    int16_t Set(int32_t wanted, const T& newValue);
    // Hangs an existing subtree at the leaf position its root's key leads to; false when it is null or its
    // root's key is in the tree already.
    int16_t AttachNode(BSTree* subtree);
    T* Find(int32_t wanted);
    // False when the key is present or the node could not be had.
    int16_t Insert(int32_t wanted, const T& newValue);

  private:
    // Deletes a whole subtree without recursion: the tree's shape follows the order of first use, so a run
    // of increasing keys makes a chain as deep as the tree is large.
    static void DeleteSubtree(BSTree* node);

    BSTree* left = nullptr;
    BSTree* right = nullptr;
    T value;
    int32_t key;
};

// Maps any 32-bit index to a T, creating the entry as a copy of the default value the first time an index is
// asked for by At. Index 0 always exists: it is the tree's root. The last look-up is cached.
template <class T>
class SparseArray : public Array<T> {
  public:
    explicit SparseArray(const T& initialDefault)
        : Array<T>(initialDefault), root(0, initialDefault), scratch(initialDefault) {}
    ~SparseArray() override { root.DeleteChildren(); }
    SparseArray(const SparseArray&) = delete;
    SparseArray& operator=(const SparseArray&) = delete;

    // The entry of `index`, created when missing. The reference stays valid until Clear or destruction. When
    // no entry can be created the failure is reported and the answer is a scratch value of this array, reset
    // to the default each time, so that nothing outside the array is touched.
    T& At(int32_t index) override;
    // Copies the entry of `index` to `out`; false, and `out` unchanged, when there is none. Creates nothing.
    int16_t Get(int32_t index, T& out) override;
    // The addresses of all values, index 0 included, in ascending order of index.
    List<T*> Values() override;
    // Deletes every entry but index 0, whose value stays as it is.
    virtual void Clear() {
        root.DeleteChildren();
        cachedValue = nullptr;
    }

  private:
    int32_t cachedIndex = 0;
    T* cachedValue = nullptr;  // null when the cache holds nothing
    BSTree<T> root;
    T scratch;
};

// A growable array of at most 32767 elements. Every allocated element is addressable; using an index at or
// past the end grows the storage to the next multiple of the step above the index (never by doubling), the
// old elements kept and the new ones value-initialised (zero for numbers and pointers). It never shrinks.
// Element pointers are not owned.
template <class T>
class DynArray {
  public:
    explicit DynArray(int16_t growthStep = 10) : step(growthStep) {}
    DynArray(const DynArray& other) : step(other.step) { CopyFrom(other); }
    DynArray& operator=(const DynArray& other) { return Assign(other); }

    DynArray& Assign(const DynArray& other);
    int16_t Size() const { return size; }
    // The element at `index`, growing the storage as needed. A negative index, a step below 1, or growth past
    // 32767 elements is reported as a failure; the answer is then a scratch element of this array reset to
    // the default value, so that nothing outside the storage is touched.
    T& At(int index) { return Element(index); }
    // The same, with the same growth, for constant use.
    const T& AtConst(int index) const { return Element(index); }

  private:
    T& Element(int index) const;
    void CopyFrom(const DynArray& other);

    mutable int16_t size = 0;
    int16_t step;
    mutable std::unique_ptr<T[]> data;
    mutable T scratch{};
};

template <class T>
void BSTree<T>::CollectValues(List<T*>& out) {
    std::vector<BSTree*> pending;
    BSTree* node = this;
    while (node || !pending.empty()) {
        while (node) {
            pending.push_back(node);
            node = node->left;
        }
        node = pending.back();
        pending.pop_back();
        out.Append(&node->value);
        node = node->right;
    }
}

template <class T>
int16_t BSTree<T>::Get(int32_t wanted, T& out) const {
    const T* found = const_cast<BSTree*>(this)->Find(wanted);
    if (!found) return 0;
    out = *found;
    return 1;
}

template <class T>
void BSTree<T>::DeleteSubtree(BSTree* node) {
    while (node) {
        if (node->left) {
            // Rotate the left child up; every node ends up with no left child and is then deleted in turn.
            BSTree* child = node->left;
            node->left = child->right;
            child->right = node;
            node = child;
        } else {
            BSTree* next = node->right;
            delete node;
            node = next;
        }
    }
}

template <class T>
int16_t BSTree<T>::DeleteChildren() {
    DeleteSubtree(right);
    DeleteSubtree(left);
    right = nullptr;
    left = nullptr;
    return 0;
}

template <class T>
int16_t BSTree<T>::Remove(int32_t wanted) {
    BSTree* node = this;
    while (wanted != node->key) {
        BSTree*& link = wanted > node->key ? node->right : node->left;
        BSTree* child = link;
        if (!child) return 0;
        if (child->key != wanted) {
            node = child;
            continue;
        }
        if (child->right) {
            link = child->right;
            // Every key on the left is smaller than every key on the right: it goes to the leftmost place.
            if (child->left) child->right->AttachNode(child->left);
        } else {
            link = child->left;
        }
        child->left = nullptr;
        child->right = nullptr;
        delete child;
        return 1;
    }
    return 0;
}

template <class T>
int16_t BSTree<T>::Set(int32_t wanted, const T& newValue) {
    if (T* found = Find(wanted)) {
        *found = newValue;
        return 1;
    }
    return Insert(wanted, newValue);
}

template <class T>
int16_t BSTree<T>::AttachNode(BSTree* subtree) {
    if (!subtree) return 0;
    BSTree* node = this;
    while (subtree->key != node->key) {
        BSTree*& link = subtree->key > node->key ? node->right : node->left;
        if (!link) {
            link = subtree;
            return 1;
        }
        node = link;
    }
    return 0;
}

template <class T>
T* BSTree<T>::Find(int32_t wanted) {
    BSTree* node = this;
    while (node) {
        if (wanted == node->key) return &node->value;
        node = wanted > node->key ? node->right : node->left;
    }
    return nullptr;
}

template <class T>
int16_t BSTree<T>::Insert(int32_t wanted, const T& newValue) {
    BSTree* node = this;
    while (wanted != node->key) {
        BSTree*& link = wanted > node->key ? node->right : node->left;
        if (!link) {
            link = new (std::nothrow) BSTree(wanted, newValue);
            return link ? 1 : 0;
        }
        node = link;
    }
    return 0;
}

template <class T>
T& SparseArray<T>::At(int32_t index) {
    if (cachedValue && index == cachedIndex) return *cachedValue;
    cachedValue = root.Find(index);
    if (!cachedValue) {
        if (!root.Insert(index, this->defaultValue)) {
            ReportFailure("Out of memory. Close all applications and try again.", "D:\\SOURCE\\BASALT\\ARRAY",
                          46);
        }
        cachedValue = root.Find(index);
        if (!cachedValue) {
            scratch = this->defaultValue;
            return scratch;
        }
    }
    cachedIndex = index;
    return *cachedValue;
}

template <class T>
int16_t SparseArray<T>::Get(int32_t index, T& out) {
    cachedValue = root.Find(index);
    if (!cachedValue) return 0;
    cachedIndex = index;
    out = *cachedValue;
    return 1;
}

template <class T>
List<T*> SparseArray<T>::Values() {
    List<T*> values;
    root.CollectValues(values);
    return values;
}

template <class T>
void DynArray<T>::CopyFrom(const DynArray& other) {
    size = other.size;
    data.reset(size > 0 ? new T[size]() : nullptr);
    for (int16_t i = 0; i < size; ++i) data[i] = other.data[i];
}

template <class T>
DynArray<T>& DynArray<T>::Assign(const DynArray& other) {
    if (&other == this) return *this;
    step = other.step;
    CopyFrom(other);
    return *this;
}

template <class T>
T& DynArray<T>::Element(int index) const {
    if (index >= 0 && index < size) return data[index];
    if (index >= 0 && step >= 1) {
        // The last step is cut short so that every index below 32767 can be reached whatever the step.
        const long grown = std::min((static_cast<long>(index) / step + 1) * step, 32767L);
        if (index < grown) {
            std::unique_ptr<T[]> storage(new T[grown]());
            for (int16_t i = 0; i < size; ++i) storage[i] = std::move(data[i]);
            data = std::move(storage);
            size = static_cast<int16_t>(grown);
            return data[index];
        }
    }
    ReportFailure("Index outside the growable array.", SourceName(__FILE__), __LINE__);
    scratch = T{};
    return scratch;
}
