#pragma once

#include <algorithm>

#include "framework/archive.h"

// Archive objects by name, enumerated in the order of a hash table as the host's own are.
template <class T>
class CMyMapStringToOb {
 public:
  struct Entry {
    std::string name;
    std::shared_ptr<T> value;  // never null
  };

  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }
  size_t GetCount() const { return m_entries.size(); }
  const Entry* GetAt(size_t index) const { return index < m_entries.size() ? &m_entries[index] : nullptr; }

  void Remove(const std::string& name) {
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.name == name; });
  }
  void RemoveAll() { m_entries.clear(); }

 protected:
  using Renamer = std::string (*)(std::string);

  void Serialize(CArchive& archive) {
    SerializeRenamed(archive, [](std::string name) { return name; });
  }
  // Names that are loaded pass through `rename`.
  void SerializeRenamed(CArchive& archive, Renamer rename) {
    archive.IsLoading() ? Load(archive, rename) : Store(archive);
  }

 private:
  static uint32_t BucketOf(const Entry& entry) {
    constexpr uint32_t kBuckets = 17;
    uint32_t hash = 0;
    for (const signed char c : entry.name) hash = hash * 33 + c;
    return hash % kBuckets;
  }

  void Load(CArchive& archive, Renamer rename) {
    std::vector<Entry> entries;
    std::map<std::string, size_t> places;
    for (size_t left = archive.ReadCount(); left > 0; --left) {
      const Entry entry{rename(archive.ReadString()), archive.ReadObject<T>()};
      if (!entry.value) continue;
      const auto [place, isNew] = places.try_emplace(entry.name, entries.size());
      isNew ? entries.push_back(entry) : void(entries[place->second] = entry);
    }
    // Bucket by bucket, and within one the newest first.
    m_entries.assign(entries.rbegin(), entries.rend());
    std::ranges::stable_sort(m_entries, {}, BucketOf);
  }

  void Store(CArchive& archive) const {
    archive.WriteCount(m_entries.size());
    for (const auto& [name, value] : m_entries) {
      archive.WriteString(name);
      archive.WriteObject(value.get());
    }
  }

  std::vector<Entry> m_entries;
};
