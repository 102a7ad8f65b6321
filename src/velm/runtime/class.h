// Classes by name: descriptors with bases and named initialisers, constructors derived from
// member names, and the registry that finds or loads a class by its dotted name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm {

class Class;
using ClassPtr = std::shared_ptr<Class>;

/// Base of every instance made through a Class. Its class is fixed when it is constructed.
class Object : public Opaque, public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string_view kind() const override { return "object"; }
    /// The instance's class (null for an object made outside a constructor).
    const ClassPtr& type() const { return type_; }
    /// "Object " followed by the class name.
    virtual std::string toString() const;
    /// Calling an instance; a class that can be called overrides this.
    virtual Values call(const Values& args);
    /// True for a class whose instances answer calls (it overrides `call`).
    virtual bool isCallable() const { return false; }

private:
    friend class Class;
    ClassPtr type_;
};
using ObjectPtr = std::shared_ptr<Object>;

/// An initialiser runs on a fresh instance with the constructor's arguments; a non-null result
/// replaces the instance as the constructor's result.
using Initializer = std::function<ObjectPtr(Object& self, const Values& args)>;
/// A constructor as derived from a member name ("new", "newWithData").
using Constructor = std::function<ObjectPtr(const Values& args)>;

/// What a declaration gives: how to make an empty instance and the named initialisers
/// ("__init__", "__init__WithData", ...). A class without `allocate` uses its base's, and a
/// class without any makes a plain Object.
struct ClassDef {
    std::function<ObjectPtr()> allocate;
    std::map<std::string, Initializer, std::less<>> initializers;
};

/// A class descriptor. Immutable once declared.
class Class : public std::enable_shared_from_this<Class> {
public:
    Class(std::string name, ClassPtr super, ClassDef def);

    const std::string& name() const { return name_; }
    const ClassPtr& super() const { return super_; }

    /// The initialiser of that name, looked up in this class and then along its bases.
    const Initializer* findInitializer(std::string_view initName) const;
    /// The constructor a member name gives: the suffix is the run of letters and digits right
    /// after the first "new" (unanchored: "renew" and "new_item" give ""), the initialiser is
    /// "__init__" + suffix. Absent when the name has no "new", or the suffix is non-empty and
    /// no class of the chain has that initialiser. Each call makes a fresh function.
    std::optional<Constructor> constructor(std::string_view memberName) const;
    /// Calls the constructor of that member name; raises when the class has none.
    ObjectPtr construct(std::string_view memberName, const Values& args = {}) const;

    /// True when `base` is this class or one of its bases.
    bool isDerived(const Class& base) const;
    bool isDerived(const ClassPtr& base) const { return base && isDerived(*base); }

    /// A class object's string form: that of an instance of the meta-class, "Object Class".
    std::string toString() const { return "Object Class"; }

private:
    ObjectPtr instantiate() const;

    std::string name_;
    ClassPtr super_;
    ClassDef def_;
};

/// The registry of classes by name: a strong map that keeps classes alive and a weak map
/// that still finds them while anything else holds them. Modules that provide classes are
/// loaders registered explicitly under their dotted names.
class ClassRegistry {
public:
    /// A module: declares its class(es) in the registry and returns the one it provides
    /// (null when it declared it under the requested name without returning it).
    using ModuleLoader = std::function<ClassPtr(ClassRegistry&)>;

    /// Declares a class without base.
    ClassPtr define_type(std::string name, ClassDef def = {});
    /// Declares a class with a base (null for none, or a name resolved with requireClass).
    ClassPtr extend_type(std::string name, ClassDef def, ClassPtr super);
    ClassPtr extend_type(std::string name, ClassDef def, std::string_view superName);

    /// The class registered under `name`, else the class its module provides. Raises
    /// "Module " + name + " does not provide a class" when there is none.
    ClassPtr requireClass(std::string_view name);
    /// Empties the strong map; classes nothing else holds then drop out.
    void releaseUnusedClasses();

    /// Registers the module of that dotted name; a later registration replaces it.
    void registerModule(std::string dottedName, ModuleLoader loader);

    /// The living class registered under `name`, without loading anything.
    ClassPtr find(std::string_view name) const;

private:
    void put(const std::string& name, const ClassPtr& cls);

    std::map<std::string, ClassPtr, std::less<>> strong_;
    std::map<std::string, std::weak_ptr<Class>, std::less<>> weak_;
    std::map<std::string, ModuleLoader, std::less<>> modules_;
};

/// The current library context's registry.
ClassRegistry& classes();

}  // namespace velm
