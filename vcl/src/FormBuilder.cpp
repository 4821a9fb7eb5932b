#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <functional>
#include <map>

// Turns a parsed description into the form's state and controls. Every class and property
// the descriptions may use is listed here; anything else is an error naming its line.
class FormBuilder {
public:
    FormBuilder(TCustomForm& form, std::string_view resource) : form_(form), resource_(resource) {}

    void apply(const FormObject& root)
    {
        if (root.className != form_.className_.view())
            fail(root.line, "the description is of class " + root.className + ", not " +
                                form_.className_.str());
        form_.Name = AnsiString(root.name);
        for (const FormProperty& property : root.properties)
            applyProperty(form_, property);
        for (const auto& child : root.children)
            build(*child, form_);
        form_.Loaded();
    }

private:
    using Setter = std::function<void(FormBuilder&, TControl&, const FormProperty&)>;

    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw EReadError(
            AnsiString(std::string(resource_) + " line " + std::to_string(line) + ": " + what));
    }

    void build(const FormObject& object, TWinControl& parent)
    {
        TControl* control = nullptr;
        if (object.className == "TLabel")
            control = new TLabel(&form_);
        else if (object.className == "TSpeedButton")
            control = new TSpeedButton(&form_);
        else if (object.className == "TImage")
            control = new TImage(&form_);
        else if (object.className == "TMemo")
            control = new TMemo(&form_);
        else
            fail(object.line, "unknown class " + object.className);
        if (form_.FindComponent(AnsiString(object.name)) != nullptr)
            fail(object.line, "a second control named " + object.name);
        control->Name = AnsiString(object.name);
        control->SetParent(&parent);
        for (const FormProperty& property : object.properties)
            applyProperty(*control, property);
        if (!object.children.empty())
            fail(object.children.front()->line, object.className + " cannot hold controls");
        control->Loaded();
    }

    void applyProperty(TControl& control, const FormProperty& property)
    {
        const auto& table = setters(control.Kind());
        auto it = table.find(property.name);
        if (it == table.end())
            fail(property.line, "unknown property " + property.name + " of " +
                                    (control.Kind() == ControlKind::Form ? form_.className_.str()
                                                                         : className(control)));
        it->second(*this, control, property);
    }

    static std::string className(const TControl& control)
    {
        switch (control.Kind()) {
        case ControlKind::Label:
            return "TLabel";
        case ControlKind::SpeedButton:
            return "TSpeedButton";
        case ControlKind::Image:
            return "TImage";
        case ControlKind::Memo:
            return "TMemo";
        case ControlKind::Form:
            break;
        }
        return "TForm";
    }

    template <class T> const T& as(const FormProperty& property, const char* kind) const
    {
        if (const T* value = std::get_if<T>(&property.value))
            return *value;
        fail(property.line, property.name + " takes " + kind);
    }

    int integer(const FormProperty& property, long long lowest = -1000000,
                long long highest = 1000000) const
    {
        long long value = as<long long>(property, "a number");
        if (value < lowest || value > highest)
            fail(property.line, property.name + " is out of range");
        return static_cast<int>(value);
    }

    const std::string& identifier(const FormProperty& property) const
    {
        return as<FormIdentifier>(property, "a name").name;
    }

    template <class T>
    T choice(const FormProperty& property, const std::map<std::string, T>& names) const
    {
        const std::string& name = identifier(property);
        auto it = names.find(name);
        if (it == names.end())
            fail(property.line, name + " is not a value of " + property.name);
        return it->second;
    }

    TIcon icon(const FormProperty& property, FormBinary bytes) const
    {
        if (!IsIconFile(bytes))
            fail(property.line, property.name + " is not an icon file");
        return TIcon{std::move(bytes)};
    }

    bool boolean(const FormProperty& property) const
    {
        return choice<bool>(property, {{"True", true}, {"False", false}});
    }

    TColor color(const FormProperty& property) const
    {
        if (std::holds_alternative<long long>(property.value))
            return static_cast<TColor>(as<long long>(property, "a colour"));
        return choice<TColor>(property, {{"clBlack", clBlack},
                                         {"clBlue", clBlue},
                                         {"clWindowText", clWindowText},
                                         {"clBtnFace", clBtnFace}});
    }

    template <class T>
    unsigned members(const FormProperty& property, const std::map<std::string, T>& names) const
    {
        unsigned bits = 0;
        for (const std::string& name : as<FormSet>(property, "a set").names) {
            auto it = names.find(name);
            if (it == names.end())
                fail(property.line, name + " is not a member of " + property.name);
            bits |= it->second;
        }
        return bits;
    }

    static TCustomForm& formOf(TControl& control) { return static_cast<TCustomForm&>(control); }

    static std::map<std::string, Setter> common()
    {
        std::map<std::string, Setter> table;
        table["Left"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Left = r.integer(p);
        };
        table["Top"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Top = r.integer(p);
        };
        table["Width"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Width = r.integer(p);
        };
        table["Height"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Height = r.integer(p);
        };
        table["Caption"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Caption = r.as<AnsiString>(p, "a string");
        };
        table["Font.Charset"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Font->Charset = r.choice<int>(
                p, {{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}});
            r.fontChanged(c);
        };
        table["Font.Color"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Font->Color = r.color(p);
            r.fontChanged(c);
        };
        table["Font.Height"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            // Text extents are a character's size times the length of the text.
            c.Font->Height = r.integer(p, -1000, 1000);
            r.fontChanged(c);
        };
        table["Font.Name"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Font->Name = r.as<AnsiString>(p, "a string");
            r.fontChanged(c);
        };
        table["Font.Style"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Font->Style = r.members<unsigned>(p, {{"fsBold", fsBold},
                                                    {"fsItalic", fsItalic},
                                                    {"fsUnderline", fsUnderline},
                                                    {"fsStrikeOut", fsStrikeOut}});
            r.fontChanged(c);
        };
        return table;
    }

    // A font set on a child control is its own from then on.
    void fontChanged(TControl& control)
    {
        if (control.Kind() != ControlKind::Form)
            control.SetParentFont(false);
        control.FontChanged();
    }

    static std::map<std::string, Setter> formSetters()
    {
        auto table = common();
        table["ClientWidth"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).ClientWidth = r.integer(p);
        };
        table["ClientHeight"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).ClientHeight = r.integer(p);
        };
        table["BorderStyle"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).BorderStyle = r.choice<TBorderStyle>(p, {{"bsNone", bsNone},
                                                               {"bsSingle", bsSingle},
                                                               {"bsSizeable", bsSizeable},
                                                               {"bsDialog", bsDialog},
                                                               {"bsToolWindow", bsToolWindow},
                                                               {"bsSizeToolWin", bsSizeToolWin}});
        };
        table["BorderIcons"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).BorderIcons = r.members<unsigned>(p, {{"biSystemMenu", biSystemMenu},
                                                            {"biMinimize", biMinimize},
                                                            {"biMaximize", biMaximize},
                                                            {"biHelp", biHelp}});
        };
        table["Position"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).Position = r.choice<TPosition>(p, {{"poDesigned", poDesigned},
                                                         {"poDefault", poDefault},
                                                         {"poScreenCenter", poScreenCenter}});
        };
        table["Color"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).Color = r.color(p);
        };
        table["Icon.Data"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).Icon = r.icon(p, r.as<FormBinary>(p, "binary data"));
        };
        table["PixelsPerInch"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).PixelsPerInch = r.integer(p);
        };
        table["TextHeight"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            formOf(c).TextHeight = r.integer(p);
        };
        table["Visible"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.Visible = r.boolean(p);
        };
        return table;
    }

    static void bindClick(FormBuilder& r, TControl& c, const FormProperty& p)
    {
        const std::string& method = r.identifier(p);
        c.OnClick = r.form_.resolver_(r.form_, r.form_.methods_, method);
        if (!c.OnClick)
            fail(r, p.line, r.form_.className_.str() + " has no method " + method);
    }

    [[noreturn]] static void fail(FormBuilder& r, int line, const std::string& what)
    {
        r.fail(line, what);
    }

    static std::map<std::string, Setter> labelSetters()
    {
        auto table = common();
        table["ParentFont"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.SetParentFont(r.boolean(p));
        };
        table["AutoSize"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            static_cast<TLabel&>(c).SetAutoSize(r.boolean(p));
        };
        table["OnClick"] = bindClick;
        return table;
    }

    static std::map<std::string, Setter> buttonSetters()
    {
        auto table = common();
        table["OnClick"] = bindClick;
        return table;
    }

    static std::map<std::string, Setter> memoSetters()
    {
        auto table = common();
        table.erase("Caption");
        table["ParentFont"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            c.SetParentFont(r.boolean(p));
        };
        table["ReadOnly"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            static_cast<TMemo&>(c).SetReadOnly(r.boolean(p));
        };
        table["ScrollBars"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            static_cast<TMemo&>(c).SetScrollBars(
                r.choice<TScrollStyle>(p, {{"ssNone", ssNone},
                                           {"ssHorizontal", ssHorizontal},
                                           {"ssVertical", ssVertical},
                                           {"ssBoth", ssBoth}}));
        };
        return table;
    }

    static std::map<std::string, Setter> imageSetters()
    {
        std::map<std::string, Setter> table;
        for (const char* name : {"Left", "Top", "Width", "Height"})
            table[name] = common()[name];
        // The graphic's class name as a short string, then the graphic's own data.
        table["Picture.Data"] = [](FormBuilder& r, TControl& c, const FormProperty& p) {
            const FormBinary& bytes = r.as<FormBinary>(p, "binary data");
            std::size_t nameLength = bytes.empty() ? 0 : bytes[0];
            if (nameLength == 0 || bytes.size() < 1 + nameLength)
                r.fail(p.line, p.name + " does not name the class of its graphic");
            auto data = bytes.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength);
            std::string graphic(bytes.begin() + 1, data);
            if (graphic != "TIcon")
                r.fail(p.line, p.name + " holds a " + graphic + "; only icons can be shown");
            static_cast<TImage&>(c).SetPicture(r.icon(p, FormBinary(data, bytes.end())));
        };
        return table;
    }

    static const std::map<std::string, Setter>& setters(ControlKind kind)
    {
        static const auto form = formSetters();
        static const auto label = labelSetters();
        static const auto button = buttonSetters();
        static const auto image = imageSetters();
        static const auto memo = memoSetters();
        switch (kind) {
        case ControlKind::Form:
            return form;
        case ControlKind::Label:
            return label;
        case ControlKind::SpeedButton:
            return button;
        case ControlKind::Memo:
            return memo;
        case ControlKind::Image:
            break;
        }
        return image;
    }

    TCustomForm& form_;
    std::string_view resource_;
};

void BuildForm(TCustomForm& form, std::string_view resource, const FormObject& root)
{
    FormBuilder(form, resource).apply(root);
}

void ReadForm(TCustomForm& form, std::string_view resource, std::string_view text)
{
    BuildForm(form, resource, *ParseFormDescription(resource, text));
}
