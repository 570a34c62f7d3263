/*
 * Keeps a component on its owner's list from construction to destruction, so that deleting an
 * owner deletes the whole tree below it.
 */
#include "ui/vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) {
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
}

// Searches direct children only; among duplicate names, the first created wins.
TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* component : components_) {
    if (component->Name == name) {
      return component;
    }
  }
  return nullptr;
}

bool TComponent::ReadProperty(std::string_view, const PropertyValue&) {
  return false;
}

// Last created, first destroyed; each one leaves the list as it goes.
void TComponent::DestroyComponents() {
  // Ends because each child's destructor erases the child from this list.
  while (!components_.empty()) {
    delete components_.back();
  }
}
