// Menus: the menu template of the items of a menu and its pop-ups.
#include "platform/display/menus.h"

#include "platform/core/win32.h"
#include "tools/vxrc/Parser.h"

namespace vxrc {

void Parser::Menu(const Token& name) {
    BinaryResource resource =
        Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_MENU)), "menu");
    Bytes out;
    out.Word(0);
    out.Word(0);
    MenuItems(out, "MENU");
    resource.data = out.Take();
    module_.resources.push_back(std::move(resource));
}

// The items of a menu or pop-up, the last one marked with MF_END.
void Parser::MenuItems(Bytes& out, const char* what) {
    Open(what);
    struct Item {
        uint32_t flags;
        uint32_t id;
        std::string text;
        std::vector<uint8_t> inner;
    };
    std::vector<Item> items;
    while (!IsClose()) {
        if (token_.kind == Kind::End) Fail(std::string(what) + " is not closed");
        Item item{0, 0, "", {}};
        if (IsKeyword(token_, "POPUP")) {
            Advance();
            item.text = Text("the pop-up's text");
            item.flags = MenuOptions() | MF_POPUP;
            Bytes inner;
            MenuItems(inner, "POPUP");
            item.inner = inner.Take();
        } else if (IsKeyword(token_, "MENUITEM")) {
            Advance();
            if (IsKeyword(token_, "SEPARATOR")) {
                Advance();
            } else {
                item.text = Text("the item's text");
                SkipComma();
                item.id = Word("a command id");
                item.flags = MenuOptions();
            }
        } else {
            Fail("expected MENUITEM or POPUP, found " + Describe(token_));
        }
        items.push_back(std::move(item));
    }
    if (items.empty()) Fail(std::string(what) + " has no items");
    Advance();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        out.Word(item.flags | (i + 1 == items.size() ? MF_END : 0));
        if ((item.flags & MF_POPUP) == 0) out.Word(item.id);
        out.Text(item.text);
        out.Append(item.inner);
    }
}

uint32_t Parser::MenuOptions() {
    uint32_t flags = 0;
    while (IsComma()) {
        Advance();
        if (token_.kind != Kind::Identifier) Fail("expected a menu option, found " + Describe(token_));
        std::string option = Upper(token_.text);
        if (option == "CHECKED") {
            flags |= MF_CHECKED;
        } else if (option == "GRAYED") {
            flags |= MF_GRAYED;
        } else if (option == "INACTIVE") {
            flags |= MF_DISABLED;
        } else if (option == "MENUBREAK") {
            flags |= MF_MENUBREAK;
        } else if (option == "MENUBARBREAK") {
            flags |= MF_MENUBARBREAK;
        } else if (option == "HELP") {
            flags |= MF_HELP;
        } else {
            Fail("unknown menu option '" + token_.text + "'");
        }
        Advance();
    }
    return flags;
}

}  // namespace vxrc
