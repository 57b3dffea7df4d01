#pragma once

#include <vector>

// Points at the newest of the objects that are still listed, and at nothing when none is.
template <class T>
class CurrentObject {
 public:
  void Add(T* object) {
    Remove(object);
    m_objects.push_back(object);
  }
  void Remove(const T* object) { std::erase(m_objects, object); }

  T* Get() const { return m_objects.empty() ? nullptr : m_objects.back(); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return !m_objects.empty(); }

 private:
  std::vector<T*> m_objects;
};
