#pragma once

// The binding paths a binding component carries, authored with the screens in data files:
//   "propertyBindingPath": {"bindingPath": "MainMenu.CurrentCoin", "ignoreNamespaces": false}

#include <string>

#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

struct BindingPath {
    // The dotted name of the member to bind; empty: this kind of binding is not used.
    std::string bindingPath;
    // The enclosing UINameSpace objects do not prefix this path.
    bool ignoreNamespaces = false;

    static void Reflect(engine::TypeBuilder<BindingPath>& t) {
        t.Name("BindingPath").Namespace("com.kestrune.ui");
        t.Field("bindingPath", &BindingPath::bindingPath);
        t.Field("ignoreNamespaces", &BindingPath::ignoreNamespaces);
    }
};

struct PropertyBindingPath : BindingPath {
    static void Reflect(engine::TypeBuilder<PropertyBindingPath>& t) {
        t.Name("PropertyBindingPath").Namespace("com.kestrune.ui").Base<BindingPath>();
    }
};

struct MethodBindingPath : BindingPath {
    static void Reflect(engine::TypeBuilder<MethodBindingPath>& t) {
        t.Name("MethodBindingPath").Namespace("com.kestrune.ui").Base<BindingPath>();
    }
};

struct ListBindingPath : BindingPath {
    static void Reflect(engine::TypeBuilder<ListBindingPath>& t) {
        t.Name("ListBindingPath").Namespace("com.kestrune.ui").Base<BindingPath>();
    }
};

}  // namespace com::kestrune::ui
