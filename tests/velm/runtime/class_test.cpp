// Class registry: constructor-name rule, base initialisers, registry lifetimes.
#include "velm/runtime/class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velm::ClassDef;
using velm::ClassPtr;
using velm::Object;
using velm::ObjectPtr;
using velm::Values;

// Records which initialisers ran and what they received, so tests can check the order and the
// arguments. The allocator in widgetDef() is what makes instances of this C++ type.
struct Widget : Object {
    std::vector<std::string> log;
    double data = 0;
};

ClassDef widgetDef() {
    ClassDef def;
    def.allocate = [] { return std::make_shared<Widget>(); };
    // The key is "__init__" plus the part of the constructor name after "new", so newWithData
    // finds this entry. Returning null keeps the instance passed in. The cast throws if the class
    // allocates something other than a Widget, and at(0) throws if no argument is given.
    def.initializers["__init__WithData"] = [](Object& self, const Values& args) -> ObjectPtr {
        auto& w = dynamic_cast<Widget&>(self);
        w.log.push_back("base");
        w.data = args.at(0).asNumber();
        return nullptr;
    };
    return def;
}

TEST(Class, NewWithoutInitializerGivesEmptyInstanceOfThatClass) {
    velm::ClassRegistry reg;
    ClassPtr board = reg.define_type("Board");
    // A class without any initialiser can still be built with a plain "new".
    auto obj = board->construct("new");
    EXPECT_EQ(obj->type(), board);
    EXPECT_EQ(obj->toString(), "Object Board");
    EXPECT_EQ(board->toString(), "Object Class");
}

TEST(Class, ConstructorNameRule) {
    velm::ClassRegistry reg;
    ClassPtr base = reg.define_type("ui.Base", widgetDef());
    ClassPtr derived = reg.extend_type("ui.Derived", {}, base);
    struct Case {
        const char* member;
        bool present;
    } cases[] = {{"new", true},         {"renew", true},          {"new_x", true},   {"new_item", true},
                 {"newWithData", true}, {"xnewWithData2", false}, {"newFoo", false}, {"create", false}};
    // newWithData exists because the base has "__init__WithData", while newFoo and xnewWithData2
    // find no matching initialiser. Letters before "new", as in renew, or a suffix starting with
    // an underscore, as in new_x, do not rule a name out.
    for (auto& c : cases) EXPECT_EQ(derived->constructor(c.member).has_value(), c.present) << c.member;

    // The base's initialiser serves the derived class, on an instance of the derived class.
    auto obj = derived->construct("newWithData", {7});
    EXPECT_EQ(obj->type(), derived);
    // The derived definition is empty, so the cast succeeds only because the base's allocator is
    // inherited along with its initialiser.
    EXPECT_EQ(dynamic_cast<Widget&>(*obj).data, 7);
    EXPECT_TRUE(derived->isDerived(base));
    // A class counts as derived from itself.
    EXPECT_TRUE(derived->isDerived(derived));
    EXPECT_FALSE(base->isDerived(derived));

    // Two reads give two functions that construct the same way.
    auto a = derived->constructor("new"), b = derived->constructor("new");
    // Compares two new instances, both alive during the check, so their addresses must differ:
    // each call constructs a fresh object.
    EXPECT_NE((*a)({}), (*b)({}));
    EXPECT_EQ((*b)({})->type(), derived);
}

TEST(Class, DerivedInitializerCallsBaseThroughItsTable) {
    velm::ClassRegistry reg;
    ClassPtr base = reg.define_type("Base", widgetDef());
    ClassDef def;
    // Captures the base by shared pointer, which keeps it alive as long as this initialiser
    // exists. Passing self on makes both initialisers work on the same instance, so its one log
    // reads "derived", then "base".
    def.initializers["__init__WithData"] = [base](Object& self, const Values& args) -> ObjectPtr {
        dynamic_cast<Widget&>(self).log.push_back("derived");
        return (*base->findInitializer("__init__WithData"))(self, args);
    };
    // Here the base is given by name and looked up in the registry, so it has to be defined first.
    ClassPtr derived = reg.extend_type("Derived", def, "Base");
    auto obj = derived->construct("newWithData", {3});
    EXPECT_EQ(dynamic_cast<Widget&>(*obj).log, (std::vector<std::string>{"derived", "base"}));
}

TEST(Class, InitializerResultReplacesInstance) {
    velm::ClassRegistry reg;
    auto other = std::make_shared<Object>();
    ClassDef def;
    // A non-null result takes the place of the allocated instance, so construct() may return an
    // object of another type. With no arguments the result is null, and the new Maker instance is
    // returned.
    def.initializers["__init__"] = [other](Object&, const Values& args) -> ObjectPtr {
        return args.empty() ? nullptr : other;
    };
    ClassPtr cls = reg.define_type("Maker", def);
    EXPECT_EQ(cls->construct("new", {1}), other);
    EXPECT_EQ(cls->construct("new")->type(), cls);
}

TEST(Class, CallingAnInstanceWithoutCallRaises) {
    velm::ClassRegistry reg;
    auto obj = reg.define_type("Board")->construct("new");
    try {
        obj->call({});
        FAIL();
    } catch (const velm::Error& e) {
        // The message starts with the instance's toString(), here "Object Board".
        EXPECT_STREQ(e.what(), "Object Board do not have a __call method while be called.");
    }
}

TEST(ClassRegistry, LaterNameWinsAndReleaseDropsUnheldClasses) {
    velm::ClassRegistry reg;
    int loads = 0;
    reg.registerModule("ui.Pause", [&](velm::ClassRegistry& r) {
        ++loads;
        return r.define_type("Pause");
    });
    ClassPtr first = reg.define_type("Pause");
    // A second definition takes over the name for lookups. The first class stays valid for whoever
    // holds it.
    ClassPtr second = reg.define_type("Pause");
    EXPECT_EQ(reg.requireClass("Pause"), second);

    // Held from outside: still found after a release, without loading.
    reg.releaseUnusedClasses();
    EXPECT_EQ(reg.requireClass("Pause"), second);
    second.reset();
    first.reset();
    // The registry keeps classes alive until this call, then forgets those without an outside
    // holder. That is why both handles are reset first. find() answers null for an unknown name,
    // where requireClass() raises.
    reg.releaseUnusedClasses();
    EXPECT_EQ(reg.find("Pause"), nullptr);

    ClassPtr loaded = reg.requireClass("ui.Pause");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(reg.requireClass("ui.Pause"), loaded);
    EXPECT_EQ(loads, 1);
    loaded.reset();
    reg.releaseUnusedClasses();
    // The class was released but its loader stays registered, so requiring the name again runs it
    // a second time. Between releases the loaded class is reused and loads stays at 1.
    reg.requireClass("ui.Pause");
    EXPECT_EQ(loads, 2);
}

TEST(ClassRegistry, ModuleDeclaringUnderItsNameWithoutReturning) {
    velm::ClassRegistry reg;
    reg.registerModule("gameui3.Button", [](velm::ClassRegistry& r) {
        // The loader returns null, so requireClass has to look the module's name up in the
        // registry after running it. The type must be defined under exactly that name to be found.
        r.define_type("gameui3.Button");
        return ClassPtr();
    });
    EXPECT_EQ(reg.requireClass("gameui3.Button")->name(), "gameui3.Button");
}

TEST(ClassRegistry, MissingClassRaises) {
    velm::ClassRegistry reg;
    // A loader that neither returns nor defines a class ends in the same error as a name with no
    // loader at all.
    reg.registerModule("data.none", [](velm::ClassRegistry&) { return ClassPtr(); });
    for (const char* name : {"data.none", "not.registered"}) {
        try {
            reg.requireClass(name);
            FAIL() << name;
        } catch (const velm::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Module ") + name + " does not provide a class");
        }
    }
    // A missing base fails when the class is defined, not at the first construct(). An empty class
    // name is refused as well.
    EXPECT_THROW(reg.extend_type("X", {}, "not.registered"), velm::Error);
    EXPECT_THROW(reg.define_type(""), velm::Error);
}

}  // namespace
