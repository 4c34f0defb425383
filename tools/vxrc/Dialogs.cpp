// Dialogs: the dialog template and each of its items.
#include "platform/display/dialogs.h"

#include "platform/core/win32.h"
#include "platform/display/controls.h"
#include "tools/vxrc/Parser.h"

namespace vxrc {

void Parser::Dialog(const Token& name) {
    BinaryResource resource =
        Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_DIALOG)), "dialog");
    int32_t box[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) SkipComma();
        box[i] = Signed("a dialog coordinate");
    }
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    uint32_t exStyle = 0;
    std::string caption;
    std::string className;
    Token menu{Kind::End, "", 0, 0};
    uint32_t pointSize = 0;
    std::string face;
    bool font = false;
    while (!IsOpen()) {
        if (token_.kind != Kind::Identifier)
            Fail("expected a dialog option or '{', found " + Describe(token_));
        std::string option = Upper(token_.text);
        Advance();
        if (option == "STYLE") {
            style = Style(0);
        } else if (option == "EXSTYLE") {
            exStyle = Style(0);
        } else if (option == "CAPTION") {
            caption = Text("the caption");
            style |= WS_CAPTION;
        } else if (option == "CLASS") {
            className = Text("the class name");
        } else if (option == "MENU") {
            if (token_.kind != Kind::Identifier && token_.kind != Kind::Number)
                Fail("expected a menu name, found " + Describe(token_));
            menu = token_;
            if (menu.kind == Kind::Identifier) menu.text = Upper(menu.text);
            Advance();
        } else if (option == "FONT") {
            pointSize = Word("a point size");
            SkipComma();
            face = Text("the font name");
            font = true;
        } else {
            Fail("unknown dialog option '" + option + "'");
        }
    }
    if (font) style |= DS_SETFONT;
    Advance();
    Bytes items;
    uint32_t count = 0;
    while (!IsClose()) {
        if (token_.kind == Kind::End) Fail("DIALOG is not closed");
        items.Align4();
        Control(items);
        if (++count > 0xFFFF) Fail("a dialog holds at most 65535 controls");
    }
    Advance();
    Bytes out;
    out.Dword(style);
    out.Dword(exStyle);
    out.Word(count);
    for (int32_t value : box) out.Word(static_cast<uint32_t>(value) & 0xFFFF);
    if (menu.kind == Kind::End) {
        out.Word(0);
    } else {
        NameOrOrdinal(out, menu);
    }
    out.Text(className);
    out.Text(caption);
    if (font) {
        out.Word(pointSize);
        out.Text(face);
    }
    std::vector<uint8_t> head = out.Take();
    std::vector<uint8_t> body = items.Take();
    if (!body.empty())
        while (head.size() % 4 != 0) head.push_back(0);
    head.insert(head.end(), body.begin(), body.end());
    resource.data = std::move(head);
    module_.resources.push_back(std::move(resource));
}

void Parser::Control(Bytes& out) {
    if (token_.kind != Kind::Identifier) Fail("expected a control statement, found " + Describe(token_));
    std::string kind = Upper(token_.text);
    Advance();
    constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
    struct Shape {
        const char* keyword;
        const char* className;
        uint32_t style;
        bool hasText;
    };
    static const Shape shapes[] = {
        {"LTEXT", "STATIC", kChild | WS_GROUP | SS_LEFT, true},
        {"RTEXT", "STATIC", kChild | WS_GROUP | SS_RIGHT, true},
        {"CTEXT", "STATIC", kChild | WS_GROUP | SS_CENTER, true},
        {"PUSHBUTTON", "BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, true},
        {"DEFPUSHBUTTON", "BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, true},
        {"CHECKBOX", "BUTTON", kChild | WS_TABSTOP | BS_CHECKBOX, true},
        {"AUTOCHECKBOX", "BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, true},
        {"RADIOBUTTON", "BUTTON", kChild | BS_RADIOBUTTON, true},
        {"AUTORADIOBUTTON", "BUTTON", kChild | BS_AUTORADIOBUTTON, true},
        {"STATE3", "BUTTON", kChild | WS_TABSTOP | BS_3STATE, true},
        {"AUTO3STATE", "BUTTON", kChild | WS_TABSTOP | BS_AUTO3STATE, true},
        {"GROUPBOX", "BUTTON", kChild | BS_GROUPBOX, true},
        {"EDITTEXT", "EDIT", kChild | WS_TABSTOP | WS_BORDER | ES_LEFT, false},
        {"LISTBOX", "LISTBOX", kChild | WS_BORDER | LBS_NOTIFY, false},
        {"COMBOBOX", "COMBOBOX", kChild | WS_TABSTOP | CBS_SIMPLE, false},
        {"SCROLLBAR", "SCROLLBAR", kChild | SBS_HORZ, false},
        {"CONTROL", nullptr, kChild, true},
    };
    const Shape* shape = nullptr;
    for (const Shape& candidate : shapes)
        if (kind == candidate.keyword) shape = &candidate;
    if (shape == nullptr) Fail("unknown control '" + kind + "'");
    Token title{Kind::Text, "", 0, token_.line};
    if (shape->hasText) {
        if (token_.kind != Kind::Text && token_.kind != Kind::Number)
            Fail("expected the control's text, found " + Describe(token_));
        title = token_;
        Advance();
        SkipComma();
    }
    int32_t id = Signed("a control id");
    SkipComma();
    Token classToken{Kind::Text, shape->className != nullptr ? shape->className : "", 0, token_.line};
    uint32_t style = shape->style;
    if (shape->className == nullptr) {
        if (token_.kind != Kind::Text && token_.kind != Kind::Identifier)
            Fail("expected the control's class, found " + Describe(token_));
        classToken = token_;
        Advance();
        SkipComma();
        style = Style(style);
        SkipComma();
    }
    int32_t box[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) SkipComma();
        box[i] = Signed("a control coordinate");
    }
    uint32_t exStyle = 0;
    if (IsComma()) {
        Advance();
        if (shape->className == nullptr) {
            exStyle = Style(0);
        } else {
            style = Style(style);
            if (IsComma()) {
                Advance();
                exStyle = Style(0);
            }
        }
    }
    out.Dword(style);
    out.Dword(exStyle);
    for (int32_t value : box) out.Word(static_cast<uint32_t>(value) & 0xFFFF);
    out.Word(static_cast<uint32_t>(id) & 0xFFFF);
    auto ordinal = ClassOrdinals().find(Upper(classToken.text));
    if (ordinal != ClassOrdinals().end()) {
        out.Word(0xFFFF);
        out.Word(ordinal->second);
    } else {
        out.Text(classToken.text);
    }
    NameOrOrdinal(out, title);
    out.Word(0);
}

}  // namespace vxrc
