#pragma once

#include <span>

namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// One declaration of the class tree: a class under the class its parent's name finds.
struct ClassTreeEntry {
    const char *name;
    const char *parent; // empty for TObject; a name the tree never declares makes a root
};

// The class tree in its order of declaration: 426 declarations of 419 classes (a repeated
// declaration finds the class already declared and leaves its parent as it was).
std::span<const ClassTreeEntry> classTree();

} // namespace qiv::scripting

// The first compile-side entry: declares the class tree, each class after its parent, then the
// controls whose rows name a script parent and that the tree does not list.
void CompImportAdd(qiv::pascal::ApiBuilder &x);
