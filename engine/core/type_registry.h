#pragma once
// The type registry: every component type by name, with the description of its configured
// fields (its Visit member) that loading, cloning and the inspector share.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/serde.h"

namespace sortie {

class Component;
class GameObject;
class Transform;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // Lower runs first in every phase; ties run in creation order. Changing it (Register again)
    // re-sorts every world's phase lists before their next run.
    int executionOrder = 0;
    bool hasFields = false;
    // Adds a default component of this type to `go` (lifecycle as for AddComponent).
    std::function<Component*(GameObject& go)> create;
    // Reads configured fields from a JSON object; unknown fields are errors in ctx.
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    // Copies configured fields from src to dst (same type) and re-points references.
    std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
    std::function<void(Component&, const CloneMap&)> remap;
};

template <class T>
concept HasTypeName = requires {
    T::kTypeName;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    // Registers T under `name` (idempotent; a later call may change the execution order).
    template <class T>
    TypeInfo& Register(std::string name, int executionOrder = 0);
    // The entry for T, registering it under T::kTypeName (or its C++ name) if needed.
    template <class T>
    const TypeInfo& Ensure();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;
    // Grows whenever a type's execution order changes.
    uint64_t orderRevision() const { return orderRevision_; }

private:
    TypeInfo& Insert(TypeInfo info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    uint64_t orderRevision_ = 0;
};

namespace detail {
std::string DemangledName(const std::type_info& t);
}

template <class T>
TypeInfo& TypeRegistry::Register(std::string name, int executionOrder) {
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) {
        if (it->second->executionOrder != executionOrder) {
            it->second->executionOrder = executionOrder;
            ++orderRevision_;
        }
        return *it->second;
    }
    TypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    info.executionOrder = executionOrder;
    if constexpr (std::is_default_constructible_v<T> && !std::is_same_v<T, Transform>) {
        info.create = [](auto& go) -> Component* { return go.template AddComponent<T>(); };
    }
    if constexpr (HasVisit<T>::value) {
        info.hasFields = true;
        info.read = [](Component& c, const Json& j, LoadContext& ctx) {
            FieldReader r{j, ctx};
            static_cast<T&>(c).Visit(r);
            for (auto it = j.begin(); it != j.end(); ++it)
                if (std::find(r.seen.begin(), r.seen.end(), it.key()) == r.seen.end())
                    ctx.Error("unknown field \"" + it.key() + "\"");
        };
        info.write = [](const Component& c) {
            Json j = Json::object();
            FieldWriter w{j};
            const_cast<T&>(static_cast<const T&>(c)).Visit(w);
            return j;
        };
        info.copy = [](const Component& src, Component& dst, const CloneMap& map) {
            FieldCollector s, d;
            const_cast<T&>(static_cast<const T&>(src)).Visit(s);
            static_cast<T&>(dst).Visit(d);
            for (size_t i = 0; i < s.entries.size() && i < d.entries.size(); ++i)
                s.entries[i].copy(s.entries[i].address, d.entries[i].address);
        };
        info.remap = [](Component& c, const CloneMap& map) {
            FieldRemapper r{map};
            static_cast<T&>(c).Visit(r);
        };
    }
    return Insert(std::move(info));
}

template <class T>
const TypeInfo& TypeRegistry::Ensure() {
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    if constexpr (HasTypeName<T>)
        return Register<T>(T::kTypeName);
    else
        return Register<T>(detail::DemangledName(typeid(T)));
}

}  // namespace sortie
