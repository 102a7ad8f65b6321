// Class descriptors, the constructor-name rule and the registry of classes by name.
#include "velm/runtime/class.h"

#include <cctype>

#include "velm/runtime/context.h"

namespace velm {

// Implements named classes with single inheritance. The registry declares or loads descriptors; a
// descriptor turns a member name into a constructor, which allocates an instance, stamps its class
// and runs the initialiser. The strong map keeps classes alive and the weak map still finds those
// held elsewhere, so a release does not lose a class in use.
std::string Object::toString() const { return "Object " + (type_ ? type_->name() : std::string()); }

Values Object::call(const Values&) {
    throw Error("Object " + (type_ ? type_->name() : std::string()) +
                " do not have a __call method while be called.");
}

Class::Class(std::string name, ClassPtr super, ClassDef def)
    : name_(std::move(name)), super_(std::move(super)), def_(std::move(def)) {}

// The nearest class wins, so a derived initialiser hides its base's. The result points into that
// class's definition and is valid only while the class lives.
const Initializer* Class::findInitializer(std::string_view initName) const {
    for (const Class* c = this; c; c = c->super_.get()) {
        auto it = c->def_.initializers.find(initName);
        if (it != c->def_.initializers.end()) return &it->second;
    }
    return nullptr;
}

ObjectPtr Class::instantiate() const {
    ObjectPtr obj;
    // The nearest allocator is tried first; if it returns null, the search goes on along the
    // bases.
    for (const Class* c = this; c && !obj; c = c->super_.get())
        if (c->def_.allocate) obj = c->def_.allocate();
    if (!obj) obj = std::make_shared<Object>();
    // The instance belongs to the class it was made for, whichever class supplied the allocator.
    obj->type_ = std::const_pointer_cast<Class>(shared_from_this());
    return obj;
}

std::optional<Constructor> Class::constructor(std::string_view memberName) const {
    std::size_t at = memberName.find("new");
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t end = at + 3;
    while (end < memberName.size() && std::isalnum(static_cast<unsigned char>(memberName[end]))) ++end;
    // For "newWithData", at is 0 and end is 11, which gives "__init__WithData".
    std::string initName = "__init__" + std::string(memberName.substr(at + 3, end - at - 3));
    const Initializer* init = findInitializer(initName);
    // A plain "new" needs no initialiser: fn stays empty and the bare instance is returned.
    if (!init && initName != "__init__") return std::nullopt;
    ClassPtr self = std::const_pointer_cast<Class>(shared_from_this());
    // The initialiser is copied so the constructor stays valid on its own.
    std::optional<Initializer> fn;
    if (init) fn = *init;
    // Capturing self keeps the class alive for as long as the constructor is held, even after the
    // registry releases it.
    return Constructor([self, fn](const Values& args) -> ObjectPtr {
        ObjectPtr obj = self->instantiate();
        if (fn) {
            if (ObjectPtr replaced = (*fn)(*obj, args)) return replaced;
        }
        return obj;
    });
}

ObjectPtr Class::construct(std::string_view memberName, const Values& args) const {
    auto ctor = constructor(memberName);
    if (!ctor) throw Error("Class " + name_ + " has no constructor " + std::string(memberName));
    return (*ctor)(args);
}

bool Class::isDerived(const Class& base) const {
    for (const Class* c = this; c; c = c->super_.get())
        if (c == &base) return true;
    return false;
}

ClassPtr ClassRegistry::define_type(std::string name, ClassDef def) {
    return extend_type(std::move(name), std::move(def), ClassPtr());
}

ClassPtr ClassRegistry::extend_type(std::string name, ClassDef def, std::string_view superName) {
    // Resolved before the new class is made, so an unknown base raises with nothing registered
    // under the new name.
    ClassPtr super = requireClass(superName);
    return extend_type(std::move(name), std::move(def), std::move(super));
}

ClassPtr ClassRegistry::extend_type(std::string name, ClassDef def, ClassPtr super) {
    if (name.empty()) throw Error("Class name required");
    auto cls = std::make_shared<Class>(name, std::move(super), std::move(def));
    // A repeated name replaces the earlier entry; existing instances keep their old class through
    // type_.
    put(name, cls);
    return cls;
}

void ClassRegistry::put(const std::string& name, const ClassPtr& cls) {
    strong_[name] = cls;
    weak_[name] = cls;
}

ClassPtr ClassRegistry::find(std::string_view name) const {
    auto it = weak_.find(name);
    return it == weak_.end() ? ClassPtr() : it->second.lock();
}

ClassPtr ClassRegistry::requireClass(std::string_view name) {
    std::string key(name);
    if (ClassPtr cls = find(name)) {
        // Gives a class found only through the weak map a strong reference again, until the next
        // release.
        strong_.try_emplace(key, cls);
        return cls;
    }
    ClassPtr cls;
    auto mod = modules_.find(name);
    if (mod != modules_.end()) {
        ModuleLoader loader = mod->second;  // the loader may register modules itself
        cls = loader(*this);
        if (!cls) cls = find(name);
    }
    if (!cls) throw Error("Module " + key + " does not provide a class");
    // Stored under the requested name, which may differ from the class's own name().
    put(key, cls);
    return cls;
}

void ClassRegistry::releaseUnusedClasses() {
    // Must come before the erase: dropping these references is what makes unused weak entries
    // expire. A living derived class still holds its bases through super_.
    strong_.clear();
    std::erase_if(weak_, [](const auto& e) { return e.second.expired(); });
}

void ClassRegistry::registerModule(std::string dottedName, ModuleLoader loader) {
    modules_[std::move(dottedName)] = std::move(loader);
}

ClassRegistry& classes() { return context().classes; }

}  // namespace velm
