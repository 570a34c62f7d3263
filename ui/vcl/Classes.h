// The roots of the class library: objects, components with single ownership, and method
// closures for events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class PropertyValue;

class TObject {
 public:
  virtual ~TObject() = default;
};

// A component belongs to its owner, which destroys it with itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const std::string& name) const;

  // Sets a property named in a form description; false if this class has none of that name.
  virtual bool ReadProperty(std::string_view name, const PropertyValue& value);

  std::string Name;

 protected:
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

// A method bound to its object, as event properties hold them. Empty until assigned.
template <class... Args>
class TClosure {
 public:
  using Thunk = void (*)(TObject* self, Args... args);

  TClosure() = default;
  TClosure(TObject* self, Thunk thunk) : self_(self), thunk_(thunk) {}

  explicit operator bool() const { return thunk_ != nullptr; }
  void operator()(Args... args) const { thunk_(self_, args...); }

 private:
  TObject* self_ = nullptr;
  Thunk thunk_ = nullptr;
};

using TNotifyEvent = TClosure<TObject*>;
