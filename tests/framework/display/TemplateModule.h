// Dialog templates compiled from a resource script when the program runs, as a module of resources that
// AppInstance can name. The platform remembers every module whose resources were asked for, so a module
// must live as long as the program: keep it in a static.
#pragma once

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "tools/vxrc/Compiler.h"

namespace fixtures {

class TemplateModule {
  public:
    explicit TemplateModule(const std::string& script) {
        vxrc::Parse(script, "dialogs.rc", compiled);
        for (const vxrc::BinaryResource& resource : compiled.resources)
            entries.push_back({resource.type, resource.name.c_str(), resource.id, resource.data.data(),
                               resource.data.size()});
        Update();
    }
    TemplateModule(const TemplateModule&) = delete;
    TemplateModule& operator=(const TemplateModule&) = delete;

    // Adds `name` (upper case), the first `size` bytes of the resource `from`, as a damaged copy.
    void AddCut(const char* name, const std::string& from, std::size_t size) {
        for (const vxrc::BinaryResource& resource : compiled.resources)
            if (resource.name == from)
                entries.push_back({resource.type, name, 0, resource.data.data(), size});
        Update();
    }

    HINSTANCE Instance() { return &module; }

  private:
    void Update() { module = {"dialogs", nullptr, 0, nullptr, 0, entries.data(), entries.size()}; }

    vxrc::Module compiled;
    std::vector<ResourceEntry> entries;
    ModuleObject module{};
};

}  // namespace fixtures
