// A module of resources compiled from a script at run time, for tests that need menus and string tables
// of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "tools/vxrc/Compiler.h"

namespace fixtures {

// The resource functions remember every module they have looked at, so a module must live as long as the
// program: keep it in static storage.
class ScriptModule {
  public:
    explicit ScriptModule(const std::string& script) {
        vxrc::Parse(script, "test.rc", parsed);
        for (const vxrc::StringEntry& entry : parsed.strings)
            strings.push_back({entry.id, entry.text.c_str()});
        for (const vxrc::BinaryResource& resource : parsed.resources)
            entries.push_back({resource.type, resource.name.empty() ? nullptr : resource.name.c_str(),
                               resource.id, resource.data.data(), resource.data.size()});
        module = {"Script", strings.data(), strings.size(), nullptr, 0, entries.data(), entries.size()};
    }
    ScriptModule(const ScriptModule&) = delete;
    ScriptModule& operator=(const ScriptModule&) = delete;

    HINSTANCE Instance() const { return &module; }
    // Cuts the resource at that index short, as a damaged module would hold it.
    void Cut(size_t index, size_t size) { entries[index].size = size; }

  private:
    vxrc::Module parsed;
    std::vector<ResourceString> strings;
    std::vector<ResourceEntry> entries;
    ModuleObject module{};
};

}  // namespace fixtures
