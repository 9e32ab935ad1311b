#pragma once
// References to scene objects and behaviours.
//
// A Ref keeps the object it points at readable (its plain fields stay valid) but tests as absent once
// the object is destroyed. Refs that are fields of a behaviour are registered with that behaviour when
// it is constructed or copied; the engine releases them when the behaviour's object is finally removed,
// so a reference that outlives its scene (a static `instance`) never keeps the rest of that scene alive
// through chains or cycles of references. The same registration lets a template copy point its
// internal references at the copy.

#include <cassert>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

// Template object -> its copy, during Instantiate.
using RemapTable = std::unordered_map<const Object*, std::shared_ptr<Object>>;

class RefSlot;

// The registered reference fields of one behaviour. Intrusive list: no allocation per Ref.
class RefOwner {
 public:
  RefOwner() = default;
  RefOwner(const RefOwner&) = delete;
  RefOwner& operator=(const RefOwner&) = delete;
  ~RefOwner();
  void releaseAll();
  void remapAll(const RemapTable& table);

 private:
  friend class RefSlot;
  RefSlot* head_ = nullptr;
};

// While a behaviour is being constructed or copied, the Refs constructed in the same thread register
// with it. Set by the engine's factories only.
class RefOwnerScope {
 public:
  explicit RefOwnerScope(RefOwner* owner);
  ~RefOwnerScope();
  RefOwnerScope(const RefOwnerScope&) = delete;
  RefOwnerScope& operator=(const RefOwnerScope&) = delete;
  static RefOwner* current();
  static void set(RefOwner* owner);

 private:
  RefOwner* previous_;
};

class RefSlot {
 public:
  RefSlot() { attach(RefOwnerScope::current()); }
  RefSlot(const RefSlot&) { attach(RefOwnerScope::current()); }
  RefSlot& operator=(const RefSlot&) { return *this; }  // registration belongs to where the slot lives
  virtual ~RefSlot() { detach(); }

  virtual void release() = 0;
  virtual void remap(const RemapTable& table) = 0;

 private:
  friend class RefOwner;
  void attach(RefOwner* owner);
  void detach();
  RefOwner* owner_ = nullptr;
  RefSlot* prev_ = nullptr;
  RefSlot* next_ = nullptr;
};

bool objectAlive(const Object* o);

template <class T>
class Ref final : public RefSlot {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.shared()) {}
  Ref(const Ref& o) : RefSlot(o), p_(o.p_) {}
  Ref(Ref&& o) noexcept : RefSlot(o), p_(std::move(o.p_)) {}
  Ref& operator=(const Ref& o) { p_ = o.p_; return *this; }
  Ref& operator=(Ref&& o) noexcept { p_ = std::move(o.p_); return *this; }
  Ref& operator=(std::nullptr_t) { p_.reset(); return *this; }

  // Present: points at an object that has not been destroyed.
  explicit operator bool() const { return p_ && objectAlive(p_.get()); }
  bool alive() const { return static_cast<bool>(*this); }
  // Points at something, destroyed or not: its plain fields can still be read.
  bool assigned() const { return p_ != nullptr; }

  T* operator->() const { assert(p_ && "dereferencing an empty reference"); return p_.get(); }
  T& operator*() const { assert(p_ && "dereferencing an empty reference"); return *p_; }
  T* get() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }

  template <class U>
  bool operator==(const Ref<U>& o) const { return p_.get() == o.get(); }
  bool operator==(const T* o) const { return p_.get() == o; }
  // Compares with nullptr the way game code means it: "is it absent?".
  bool operator==(std::nullptr_t) const { return !static_cast<bool>(*this); }

  void release() override { p_.reset(); }
  void remap(const RemapTable& table) override {
    if (!p_) return;
    auto it = table.find(static_cast<const Object*>(p_.get()));
    if (it != table.end()) p_ = std::static_pointer_cast<T>(it->second);
  }

 private:
  std::shared_ptr<T> p_;
};

// A list of references that lives in a behaviour: released and remapped with it, as a Ref is.
template <class T>
class RefList final : public RefSlot {
 public:
  RefList() = default;
  RefList(const RefList& o) : RefSlot(o), items_(o.items_) {}
  RefList& operator=(const RefList& o) { items_ = o.items_; return *this; }

  void push_back(const Ref<T>& r) { items_.push_back(r.shared()); }
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void resize(std::size_t n) { items_.resize(n); }
  Ref<T> operator[](std::size_t i) const { return Ref<T>(items_[i]); }
  // The object at i when it is present, else null: a per-frame read that makes no Ref (whose copy
  // writes the target's count block, a cache line of another object, twice per read).
  T* present(std::size_t i) const {
    T* p = items_[i].get();
    return p && objectAlive(p) ? p : nullptr;
  }
  void set(std::size_t i, const Ref<T>& r) { items_[i] = r.shared(); }
  void erase(std::size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }
  // Removes every entry whose object is absent.
  void removeAbsent() {
    std::erase_if(items_, [](const std::shared_ptr<T>& p) { return !p || !objectAlive(p.get()); });
  }
  template <class F>
  void forEach(F&& f) const {
    for (std::size_t i = 0; i < items_.size(); ++i) f(Ref<T>(items_[i]));
  }
  int indexOf(const T* o) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == o) return static_cast<int>(i);
    return -1;
  }

  void release() override { items_.clear(); }
  void remap(const RemapTable& table) override {
    for (auto& p : items_) {
      if (!p) continue;
      auto it = table.find(static_cast<const Object*>(p.get()));
      if (it != table.end()) p = std::static_pointer_cast<T>(it->second);
    }
  }

 private:
  std::vector<std::shared_ptr<T>> items_;
};

}  // namespace engine
