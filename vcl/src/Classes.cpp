#include "vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr)
        owner_->insert(this);
}

TComponent::~TComponent()
{
    while (!components_.empty())
        delete components_.back(); // its destructor removes it from the list
    if (owner_ != nullptr)
        owner_->remove(this);
}

TComponent* TComponent::FindComponent(const AnsiString& name) const
{
    for (TComponent* component : components_)
        if (component->Name == name)
            return component;
    return nullptr;
}

void TComponent::insert(TComponent* component) { components_.push_back(component); }

void TComponent::remove(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end())
        components_.erase(it);
}
