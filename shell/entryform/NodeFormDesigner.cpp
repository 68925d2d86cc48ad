/*
 * Holds the one installed designer; installing another destroys the former, so a pointer from
 * nodeFormDesigner must not be kept across that.
 */
#include "shell/entryform/NodeFormDesigner.h"

namespace qiv::shell {

namespace {

std::unique_ptr<NodeFormDesigner> &installed()
{
    static std::unique_ptr<NodeFormDesigner> designer;
    return designer;
}

} // namespace

NodeFormDesigner *nodeFormDesigner()
{
    return installed().get();
}

void setNodeFormDesigner(std::unique_ptr<NodeFormDesigner> designer)
{
    installed() = std::move(designer);
}

} // namespace qiv::shell
