// A member that reads and writes like a field but goes through its owner's getter and setter,
// so that `Label->Caption = "x"` updates the screen.
#pragma once

#include <ostream>

template <class T, class Owner, auto Get, auto Set> class Property {
public:
    explicit Property(Owner* owner) noexcept : owner_(owner) {}
    Property(const Property&) = delete;

    T get() const { return (owner_->*Get)(); }
    operator T() const { return get(); }

    Property& operator=(const T& value)
    {
        (owner_->*Set)(value);
        return *this;
    }
    // Copies the value, not the binding: `Form2->Left = Form1->Left`.
    Property& operator=(const Property& other) { return *this = other.get(); }

    friend bool operator==(const Property& property, const T& value)
    {
        return property.get() == value;
    }
    friend std::ostream& operator<<(std::ostream& out, const Property& property)
    {
        return out << property.get();
    }

private:
    Owner* owner_;
};

// A read-only member of the same kind.
template <class T, class Owner, auto Get> class ReadOnlyProperty {
public:
    explicit ReadOnlyProperty(Owner* owner) noexcept : owner_(owner) {}
    ReadOnlyProperty(const ReadOnlyProperty&) = delete;
    ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

    T get() const { return (owner_->*Get)(); }
    operator T() const { return get(); }

private:
    Owner* owner_;
};
