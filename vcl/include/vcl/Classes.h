// The root classes: TObject, components that own components, and the event type.
#pragma once

#include <base/AnsiString.h>

#include <functional>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component destroys the components it owns, newest first, when it is destroyed.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_[static_cast<std::size_t>(index)]; }
    // The owned component of that name, or null.
    TComponent* FindComponent(const AnsiString& name) const;

    AnsiString Name;

private:
    void insert(TComponent* component);
    void remove(TComponent* component);

    TComponent* owner_;
    std::vector<TComponent*> components_;
};
