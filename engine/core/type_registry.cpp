/*
 * Stores one entry per registered type, found by name or by C++ type. Register and Ensure look a
 * type up first and reach Insert only for a new one.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace sortie {

TypeRegistry& TypeRegistry::Global() {
    // Built on first use, so static initialisers elsewhere can already register types.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Insert(TypeInfo info) {
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // The name map owns the entry and the type map borrows this pointer, which stays valid as
    // either map grows.
    TypeInfo* raw = owned.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    // Walks the ordered map, so the result is sorted by name.
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

namespace detail {
std::string DemangledName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates the buffer with malloc, hence the free below; on failure the raw
    // name is used.
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : t.name();
    std::free(d);
    // Drop namespaces: "sortie::Foo" registers as "Foo".
    if (const size_t p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
    return out;
}
}  // namespace detail

}  // namespace sortie
